// Pelmet.WebClient through its dual interface _WebClient.
#include "web_client/web_client_object.hpp"

#include <atomic>

#include "com/conversions.hpp"
#include "com/dispatch.hpp"
#include "com/errors.hpp"
#include "com/implements.hpp"
#include "html_form/peer.hpp"
#include "module.hpp"
#include "web_client/browser_objects.hpp"
#include "web_client/web_client.hpp"

namespace pelmet::dll {

namespace {

// Invoke reroutes a call to kSubmit that has two positional arguments to kSubmitPressing.
constexpr DISPID kSubmit = 2;
constexpr DISPID kSubmitPressing = 17;

// The button a script names for Submit's second argument.
ButtonRequest ButtonOf(const VARIANT& given) {
  // A missing argument means pressing Enter.
  if (Missing(given)) return {};
  Variant value;
  // Copying with indirection removed lets a by-reference VARIANT from a script variable be read as
  // its target.
  ThrowIfFailed(VariantCopyInd(value.get(), const_cast<VARIANT*>(&given)));
  if (Missing(*value.get())) return {};
  // A string names a button, matched by name, then value, then NAME=VALUE.
  if (value->vt == VT_BSTR) return {ButtonRequest::Kind::Text, 0, ToText(value->bstrVal)};
  Variant number;
  // Anything else is converted to a 4-byte integer, and a value that cannot convert throws through
  // ThrowIfFailed. For example, the string "2" is handled above, but the number 2 picks the second
  // submit button.
  ThrowIfFailed(VariantChangeType(number.get(), value.get(), 0, VT_I4));
  // 0 asks for no submitter at all, which differs from pressing Enter.
  if (number->lVal == 0) return {ButtonRequest::Kind::None, 0, {}};
  return {ButtonRequest::Kind::Number, number->lVal, {}};
}

// Each COM method forwards to the WebClient member and turns what it throws into an HRESULT
// through Call; the object deletes itself when its reference count drops to zero.
class WebClientObject final : public Implements<WebClientObject, ::_WebClient, ISupportErrorInfo> {
 public:
  WebClientObject() = default;

  ULONG CountUp() noexcept { return ++references_; }
  // The remaining count is kept in a local before the object can be deleted, so the return value
  // never reads freed memory.
  ULONG CountDown() noexcept {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // There is one type info, that of _WebClient.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** out) override {
    return DispatchGetTypeInfo(IID__WebClient, index, out);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override {
    return DispatchGetIDsOfNames(IID__WebClient, names, count, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr) override {
    // Submit(Form, Button) for scripts: the interface's Submit keeps its one
    // argument for the clients built against it, and the call with two is
    // SubmitPressing's.
    if (id == kSubmit && params && params->cArgs == 2 && params->cNamedArgs == 0) id = kSubmitPressing;
    return DispatchInvoke(IID__WebClient, static_cast<::_WebClient*>(this), id, flags, params, result,
                          excepInfo, argErr);
  }
  // Rich error info is offered only for _WebClient, the interface Call reports errors against.
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override {
    return iid == IID__WebClient ? S_OK : S_FALSE;
  }

  HRESULT STDMETHODCALLTYPE Get(BSTR url, BSTR* out) override {
    return GetText(out, [&] { return client_.Get(ToText(url)); });
  }
  // A browser form from this process is sent as if Enter were pressed; otherwise the argument must
  // be an HTMLForm object.
  HRESULT STDMETHODCALLTYPE Submit(IDispatch* form, BSTR* out) override {
    return GetText(out, [&] {
      if (const std::optional<BrowserFormRef> browser = BrowserFormOf(form))
        return client_.SubmitBrowserForm(*browser->state, browser->form, ButtonRequest{});
      const auto own = RefCast<HTMLForm>(CoreOf(form));
      // A null form gives object-variable-not-set, and any other object gives a type mismatch.
      if (!own) throw form ? AutomationError::TypeMismatch() : AutomationError::ObjectVariableNotSet();
      return client_.Submit(*own);
    });
  }
  // Only browser forms take a button; an HTMLForm passed here is a type mismatch.
  HRESULT STDMETHODCALLTYPE SubmitPressing(IDispatch* form, VARIANT button, BSTR* out) override {
    return GetText(out, [&] {
      const std::optional<BrowserFormRef> browser = BrowserFormOf(form);
      if (!browser) throw form ? AutomationError::TypeMismatch() : AutomationError::ObjectVariableNotSet();
      return client_.SubmitBrowserForm(*browser->state, browser->form, ButtonOf(button));
    });
  }
  // Each call makes a new list object over the same shared state, which lasts until the next
  // request replaces it.
  HRESULT STDMETHODCALLTYPE get_Forms(::BrowserList** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // out stays null if reading the page or building the list throws.
    return Call([&] { *out = NewBrowserFormList(client_.BrowserForms()).As<::BrowserList>().detach(); });
  }
  HRESULT STDMETHODCALLTYPE Form(VARIANT index, ::BrowserForm** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The page is parsed first, if it has not been already, so the index is resolved against the
    // current forms.
    return Call([&] {
      const std::shared_ptr<BrowserPageState>& state = client_.BrowserForms();
      *out = NewBrowserForm(state, FormIndexOf(state->page, index)).As<::BrowserForm>().detach();
    });
  }
  HRESULT STDMETHODCALLTYPE Send(BSTR* out) override {
    return GetText(out, [&] { return client_.Send(); });
  }
  HRESULT STDMETHODCALLTYPE get_URL(BSTR* out) override {
    return GetText(out, [&] { return client_.url; });
  }
  HRESULT STDMETHODCALLTYPE put_URL(BSTR value) override {
    return Call([&] { client_.url = ToText(value); });
  }
  HRESULT STDMETHODCALLTYPE get_httpheader(BSTR* out) override {
    return GetText(out, [&] { return client_.httpheader; });
  }
  HRESULT STDMETHODCALLTYPE put_httpheader(BSTR value) override {
    return Call([&] { client_.httpheader = ToText(value); });
  }
  HRESULT STDMETHODCALLTYPE get_Status(LONG* out) override {
    return GetNumber(out, [&] { return client_.Response().status; });
  }
  HRESULT STDMETHODCALLTYPE get_StatusText(BSTR* out) override {
    return GetText(out, [&] { return client_.Response().statusText; });
  }
  HRESULT STDMETHODCALLTYPE get_ResponseHeaders(BSTR* out) override {
    return GetText(out, [&] { return client_.Response().headers; });
  }
  HRESULT STDMETHODCALLTYPE get_ResponseText(BSTR* out) override {
    return GetText(out, [&] { return client_.ResponseText(); });
  }
  HRESULT STDMETHODCALLTYPE get_Charset(BSTR* out) override {
    return GetText(out, [&] { return client_.Charset(); });
  }
  HRESULT STDMETHODCALLTYPE get_CodePage(LONG* out) override {
    return GetNumber(out, [&] { return static_cast<LONG>(client_.CodePage()); });
  }
  HRESULT STDMETHODCALLTYPE put_CodePage(LONG value) override {
    return Call([&] { client_.PutCodePage(value); });
  }
  HRESULT STDMETHODCALLTYPE get_UserAgent(BSTR* out) override {
    return GetText(out, [&] { return client_.Session().UserAgent(); });
  }
  HRESULT STDMETHODCALLTYPE put_UserAgent(BSTR value) override {
    return Call([&] { client_.Session().SetUserAgent(ToText(value)); });
  }
  HRESULT STDMETHODCALLTYPE get_Timeout(LONG* out) override {
    return GetNumber(out, [&] { return client_.Session().TimeoutSeconds(); });
  }
  HRESULT STDMETHODCALLTYPE put_Timeout(LONG value) override {
    // Negative timeouts are rejected before reaching the session; 0 is passed on.
    return Call([&] {
      if (value < 0) throw AutomationError::InvalidProcedureCall();
      client_.Session().SetTimeoutSeconds(value);
    });
  }
  HRESULT STDMETHODCALLTYPE get_AllowInvalidCertificates(VARIANT_BOOL* out) override {
    if (!out) return E_POINTER;
    *out = client_.Session().AllowInvalidCertificates() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_AllowInvalidCertificates(VARIANT_BOOL value) override {
    // Any non-zero VARIANT_BOOL counts as true, not only VARIANT_TRUE.
    client_.Session().SetAllowInvalidCertificates(value != VARIANT_FALSE);
    return S_OK;
  }

 private:
  ~WebClientObject() = default;  // only through the last Release

  template <class F>
  HRESULT Call(F&& body) noexcept {
    // Every guarded body reports its errors against _WebClient's IID.
    return Guarded(IID__WebClient, static_cast<F&&>(body));
  }
  template <class F>
  HRESULT GetText(BSTR* out, F read) noexcept {
    // out is cleared before the read runs, so a failing read leaves null; the BSTR is detached
    // only once read returns.
    if (!out) return E_POINTER;
    *out = nullptr;
    return Call([&] { *out = Bstr(read()).detach(); });
  }
  template <class F>
  HRESULT GetNumber(LONG* out, F read) noexcept {
    // Clears out to 0 first, so a failing read leaves 0.
    if (!out) return E_POINTER;
    *out = 0;
    return Call([&] { *out = static_cast<LONG>(read()); });
  }

  // Atomic, so counts changed from several threads stay exact.
  std::atomic<ULONG> references_{0};
  ModuleLock lock_;
  WebClient client_;
};

}  // namespace

// Creates a new Pelmet.WebClient with no page and no code page set.
ComPtr<IDispatch> NewWebClient() { return MakeObject<WebClientObject>(); }

}  // namespace pelmet::dll
