// HTMLForm through its dual interface _HTMLForm.
#include "com/conversions.hpp"
#include "com/errors.hpp"
#include "html_form/ansi_code_page.hpp"
#include "html_form/http_control.hpp"
#include "html_form/peer.hpp"

namespace pelmet::dll {

namespace {

// Inside the class the bare name means the COM interface.
using Form = pelmet::HTMLForm;

class FormObject final : public CorePeer<FormObject, ::_HTMLForm, Form> {
 public:
  using CorePeer::CorePeer;

  HRESULT STDMETHODCALLTYPE get_Action(BSTR* out) override {
    return Get(out, [](Form& f) { return Bstr(f.Action()).detach(); });
  }
  HRESULT STDMETHODCALLTYPE put_Action(BSTR* in) override {
    return Put(in, [](Form& f, BSTR v) { f.PutAction(ViewOf(v)); });
  }
  HRESULT STDMETHODCALLTYPE get_Method(BSTR* out) override {
    return Get(out, [](Form& f) { return Bstr(f.Method()).detach(); });
  }
  HRESULT STDMETHODCALLTYPE put_Method(BSTR* in) override {
    return Put(in, [](Form& f, BSTR v) { f.PutMethod(ViewOf(v)); });
  }
  HRESULT STDMETHODCALLTYPE get_Query(BSTR* out) override {
    return Get(out, [](Form& f) { return Bstr(f.Query()).detach(); });
  }
  // Query and RawFormData are read-only in the core, but the interface has
  // put entries for them: a put is accepted and changes nothing.
  HRESULT STDMETHODCALLTYPE put_Query(BSTR* in) override { return in ? S_OK : E_POINTER; }
  HRESULT STDMETHODCALLTYPE get_Name(BSTR* out) override {
    return Get(out, [](Form& f) { return Bstr(f.Name()).detach(); });
  }
  HRESULT STDMETHODCALLTYPE put_Name(BSTR* in) override {
    return Put(in, [](Form& f, BSTR v) { f.PutName(ViewOf(v)); });
  }
  HRESULT STDMETHODCALLTYPE get_RawFormData(BSTR* out) override {
    return Get(out, [](Form& f) { return Bstr(f.RawFormData()).detach(); });
  }
  HRESULT STDMETHODCALLTYPE put_RawFormData(BSTR* in) override { return in ? S_OK : E_POINTER; }

  HRESULT STDMETHODCALLTYPE get_FormElements(::Collection** out) override {
    return Get(out, [](Form& f) { return DispatchOf(*f.FormElements()).As<::Collection>().detach(); });
  }
  HRESULT STDMETHODCALLTYPE put_FormElements(::Collection** in) override {
    return Put(in, [](Form& f, ::Collection* v) { f.PutFormElements(OwnCollection(v)); });
  }

  HRESULT STDMETHODCALLTYPE FindHTMLForm(VARIANT* newData, VARIANT_BOOL* out) override {
    if (!out) return E_POINTER;
    return Call([&] {
      if (!newData || Missing(*newData)) {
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
};

}  // namespace

ComPtr<IDispatch> NewForm() {
  const auto form = MakeRef<Form>();
  // Clients on Windows read escapes in the system's ANSI code page.
  form->SetCodePage(AnsiCodePage());
  return DispatchOf(*form);
}

std::unique_ptr<PeerBase> MakeFormPeer(Form& form) { return std::make_unique<FormObject>(form); }

}  // namespace pelmet::dll
