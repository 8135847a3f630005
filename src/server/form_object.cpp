// HTMLForm through its dual interface _HTMLForm.
#include "ansi_code_page.hpp"
#include "conversions.hpp"
#include "errors.hpp"
#include "http_control.hpp"
#include "peer.hpp"

namespace pelmet::server {

namespace {

class FormObject final : public CorePeer<FormObject, ::_HTMLForm, HTMLForm> {
 public:
  using CorePeer::CorePeer;

  HRESULT STDMETHODCALLTYPE get_Action(BSTR* out) override { return GetText(out, &HTMLForm::Action); }
  HRESULT STDMETHODCALLTYPE put_Action(BSTR* in) override { return PutText(in, &HTMLForm::PutAction); }
  HRESULT STDMETHODCALLTYPE get_Method(BSTR* out) override { return GetText(out, &HTMLForm::Method); }
  HRESULT STDMETHODCALLTYPE put_Method(BSTR* in) override { return PutText(in, &HTMLForm::PutMethod); }
  HRESULT STDMETHODCALLTYPE get_Query(BSTR* out) override { return GetText(out, &HTMLForm::Query); }
  HRESULT STDMETHODCALLTYPE put_Query(BSTR* in) override { return PutText(in, &HTMLForm::PutQuery); }
  HRESULT STDMETHODCALLTYPE get_Name(BSTR* out) override { return GetText(out, &HTMLForm::Name); }
  HRESULT STDMETHODCALLTYPE put_Name(BSTR* in) override { return PutText(in, &HTMLForm::PutName); }
  HRESULT STDMETHODCALLTYPE get_RawFormData(BSTR* out) override {
    return GetText(out, &HTMLForm::RawFormData);
  }
  HRESULT STDMETHODCALLTYPE put_RawFormData(BSTR* in) override {
    return PutText(in, &HTMLForm::PutRawFormData);
  }

  HRESULT STDMETHODCALLTYPE get_FormElements(::Collection** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    return Call([&] {
      *out = DispatchOf(*core().FormElements()).As<::Collection>().detach();
    });
  }
  HRESULT STDMETHODCALLTYPE put_FormElements(::Collection** in) override {
    if (!in) return E_POINTER;
    return Call([&] { core().PutFormElements(OwnCollection(*in)); });
  }

  HRESULT STDMETHODCALLTYPE FindHTMLForm(VARIANT* newData, VARIANT_BOOL* out) override {
    if (!out) return E_POINTER;
    return Call([&] {
      if (!newData || (newData->vt == VT_ERROR && newData->scode == DISP_E_PARAMNOTFOUND)) {
        *out = core().FindHTMLForm(std::nullopt);
        return;
      }
      const TextOfValue text(*newData);  // the page is copied once, into the form
      *out = core().FindHTMLForm(text.View());
    });
  }

  HRESULT STDMETHODCALLTYPE SetQuery(IDispatch** control, VARIANT_BOOL* out) override {
    if (!out) return E_POINTER;
    return Call([&] {
      DispatchControl adapter(control ? *control : nullptr);
      *out = core().SetQuery(&adapter);
    });
  }

 private:
  template <class Getter>
  HRESULT GetText(BSTR* out, Getter getter) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return Call([&] { *out = Bstr((core().*getter)()).detach(); });
  }
  template <class Putter>
  HRESULT PutText(BSTR* in, Putter putter) {
    if (!in) return E_POINTER;
    return Call([&] { (core().*putter)(ViewOf(*in)); });
  }
};

}  // namespace

std::unique_ptr<PeerBase> MakeFormPeer(HTMLForm& form) {
  form.SetCodePage(AnsiCodePage());
  return std::make_unique<FormObject>(form);
}

}  // namespace pelmet::server
