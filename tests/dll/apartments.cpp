// Pelmet.HTMLForm and Pelmet.WebClient used from other apartments, the way
// multithreaded hosts use them: an object made in this single-threaded
// apartment is handed to other threads through the global interface table,
// and a thread of the multithreaded apartment creates one of its own (COM
// makes it in a host apartment). Every call then goes through standard automation marshalling,
// which finds the interfaces through the registered type library. Objects of
// the calling apartment (the HTTP control) travel the other way.
//
// Usage: pelmet_dll_apartments, with Pelmet.dll registered.
// Prints "ok - ..." / "not ok - ..." and a final REPORT line.
#include <windows.h>
#include <oleauto.h>
#include <objidl.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "checks.hpp"
#include "com_ptr.hpp"
#include "pelmet_idl.h"
#include "web_client_idl.h"

namespace {

using pelmet::dll::Bstr;
using pelmet::dll::ComPtr;
using pelmet::dll::ExcepInfo;
using pelmet::dll::Variant;

using checking::Check;
using checking::CheckHr;
using checking::CheckText;
using checking::Hex;
using checking::Printable;

std::wstring Wide(BSTR b) { return b ? std::wstring(b, SysStringLen(b)) : std::wstring(); }

constexpr wchar_t kPage[] =
    L"<html><body>\r\n"
    L"<form name=\"login\" method=\"post\" action=\"/login\">\r\n"
    L"<input type=\"text\" name=\"user\" value=\"\">\r\n"
    L"<input type=\"hidden\" name=\"note\" value=\"hi\">\r\n"
    L"</form>\r\n"
    L"</body></html>\r\n";

int CurrentApartment();

// An HTTP control of the calling apartment: records the properties put.
class RecordingControl final : public IDispatch {
 public:
  static ComPtr<RecordingControl> Make() { return ComPtr<RecordingControl>(new RecordingControl); }

  std::wstring url;
  std::wstring header;
  // Where the puts ran: the thread and the kind of its apartment.
  std::atomic<DWORD> putThread{0};
  std::atomic<int> putApartment{-1};

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IDispatch) return E_NOINTERFACE;
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override {
    if (count != 1) return DISP_E_UNKNOWNNAME;
    if (_wcsicmp(names[0], L"URL") == 0) {
      ids[0] = 1;
    } else if (_wcsicmp(names[0], L"httpheader") == 0) {
      ids[0] = 2;
    } else {
      ids[0] = DISPID_UNKNOWN;
      return DISP_E_UNKNOWNNAME;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT*,
                                   EXCEPINFO*, UINT*) override {
    if (id != 1 && id != 2) return DISP_E_MEMBERNOTFOUND;
    if (!(flags & DISPATCH_PROPERTYPUT) || !params || params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    Variant text;
    const HRESULT hr = VariantChangeType(text.get(), &params->rgvarg[0], 0, VT_BSTR);
    if (FAILED(hr)) return hr;
    (id == 1 ? url : header) = Wide(text->bstrVal);
    putThread = GetCurrentThreadId();
    putApartment = CurrentApartment();
    return S_OK;
  }

 private:
  RecordingControl() = default;
  ~RecordingControl() = default;
  std::atomic<ULONG> refs_{0};
};

// One property get or put through IDispatch, by name.
HRESULT InvokeByName(IDispatch* object, const wchar_t* name, WORD flags, VARIANT* argument,
                     VARIANT* result) {
  DISPID id = DISPID_UNKNOWN;
  auto* names = const_cast<LPOLESTR>(name);
  HRESULT hr = object->GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS params{argument, flags == DISPATCH_PROPERTYPUT ? &putId : nullptr, argument ? 1u : 0u,
                    flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
  return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, nullptr, nullptr);
}

int CurrentApartment() {
  APTTYPE type{};
  APTTYPEQUALIFIER qualifier{};
  return SUCCEEDED(CoGetApartmentType(&type, &qualifier)) ? static_cast<int>(type) : -2;
}

bool IsProxy(IUnknown* object) {
  // Only the proxy manager answers for IClientSecurity; Pelmet's objects refuse it.
  ComPtr<IUnknown> security;
  return SUCCEEDED(object->QueryInterface(IID_IClientSecurity, security.put_void()));
}

// The whole job on a form that lives in another apartment: walk, fill
// through an element, read the query, an error with its description, and
// SetQuery on a control of this apartment.
void UseForm(const std::string& label, _HTMLForm* form) {
  Check(label + ": the caller holds a proxy", IsProxy(form));
  Variant page;
  page->vt = VT_BSTR;
  page->bstrVal = SysAllocString(kPage);
  VARIANT_BOOL found = VARIANT_FALSE;
  CheckHr(label + ": FindHTMLForm through the function table", form->FindHTMLForm(page.get(), &found),
          S_OK);
  Check(label + ": the form is found", found == VARIANT_TRUE);
  Bstr name, method;
  form->get_Name(name.put());
  form->get_Method(method.put());
  CheckText(label + ": Name", Wide(name.get()), L"login");
  CheckText(label + ": Method", Wide(method.get()), L"POST");

  ComPtr<Collection> elements;
  CheckHr(label + ": FormElements", form->get_FormElements(elements.put()), S_OK);
  if (!elements) return;
  Check(label + ": the collection comes as a proxy too", IsProxy(elements.get()));
  long count = 0;
  elements->get_Count(&count);
  Check(label + ": two elements", count == 2, std::to_string(count));
  Variant first, index;
  index->vt = VT_I4;
  index->lVal = 1;
  CheckHr(label + ": Item(1)", elements->Item(*index.get(), first.put()), S_OK);
  if (first->vt == VT_DISPATCH && first->pdispVal) {
    Variant value;
    value->vt = VT_BSTR;
    value->bstrVal = SysAllocString(L"ann");
    CheckHr(label + ": Value put through IDispatch",
            InvokeByName(first->pdispVal, L"Value", DISPATCH_PROPERTYPUT, value.get(), nullptr), S_OK);
  } else {
    Check(label + ": Item(1) is an object", false, "type " + std::to_string(first->vt));
  }
  Bstr query;
  form->get_Query(query.put());
  CheckText(label + ": Query carries the value put from this apartment", Wide(query.get()),
            L"user=ann&note=hi");

  // Errors cross with their number, and through IDispatch with their description.
  Variant missing;
  index->lVal = 99;
  CheckHr(label + ": Item(99) fails with error 9", elements->Item(*index.get(), missing.put()),
          MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 9));
  {
    ComPtr<IDispatch> collection = elements.As<IDispatch>();
    ExcepInfo excep;
    DISPPARAMS params{index.get(), nullptr, 1, 0};
    const HRESULT hr = collection ? collection->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT,
                                                       DISPATCH_METHOD | DISPATCH_PROPERTYGET, &params,
                                                       missing.put(), excep.get(), nullptr)
                                  : E_NOINTERFACE;
    if (excep.get()->pfnDeferredFillIn) excep.get()->pfnDeferredFillIn(excep.get());
    CheckHr(label + ": Item(99) through IDispatch raises an exception", hr, DISP_E_EXCEPTION);
    Check(label + ": ... error 9, \"Subscript out of range\"",
          excep.get()->scode == MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 9) &&
              Wide(excep.get()->bstrDescription) == L"Subscript out of range",
          Hex(excep.get()->scode) + " \"" + Printable(Wide(excep.get()->bstrDescription)) + "\"");
  }

  ComPtr<RecordingControl> control = RecordingControl::Make();
  ComPtr<IDispatch> controlDispatch(control.get());
  VARIANT_BOOL sent = VARIANT_FALSE;
  IDispatch* argument = controlDispatch.get();
  CheckHr(label + ": SetQuery with a control of this apartment", form->SetQuery(&argument, &sent), S_OK);
  Check(label + ": SetQuery returns True", sent == VARIANT_TRUE);
  CheckText(label + ": the control's URL", control->url, L"/login");
  Check(label + ": the control's header ends with the body",
        control->header.size() > 16 &&
            control->header.compare(control->header.size() - 16, 16, L"user=ann&note=hi") == 0,
        Printable(control->header));
  // The puts must run in the control's own apartment, not on the form's thread.
  const int apartment = CurrentApartment();
  Check(label + ": the control is called in its own apartment",
        control->putApartment == apartment &&
            (apartment == APTTYPE_MTA || control->putThread == GetCurrentThreadId()),
        "apartment kind " + std::to_string(control->putApartment) + ", expected " + std::to_string(apartment));
}

struct ApartmentJob {
  DWORD apartment;  // COINIT_APARTMENTTHREADED or COINIT_MULTITHREADED
  const std::function<void()>* body;
  std::string label;
};

DWORD WINAPI RunJob(void* parameter) {
  const auto& job = *static_cast<const ApartmentJob*>(parameter);
  if (FAILED(CoInitializeEx(nullptr, job.apartment))) {
    Check(job.label + ": COM starts", false);
    return 1;
  }
  (*job.body)();
  CoUninitialize();
  return 0;
}

// Runs `body` on a new thread of the given apartment while this
// single-threaded apartment serves the calls it makes here.
void RunInApartment(const std::string& label, DWORD apartment, const std::function<void()>& body) {
  ApartmentJob job{apartment, &body, label};
  HANDLE thread = CreateThread(nullptr, 0, RunJob, &job, 0, nullptr);
  if (!thread) {
    Check(label + ": thread starts", false);
    return;
  }
  DWORD index = 0;
  const HRESULT hr = CoWaitForMultipleHandles(0, 120000, 1, &thread, &index);
  CloseHandle(thread);
  if (hr != S_OK) {
    Check(label + ": the thread finishes within two minutes", false, Hex(hr));
    std::printf("Bail out! thread hangs\n");
    std::fflush(stdout);
    ExitProcess(1);
  }
}

ComPtr<IGlobalInterfaceTable> GlobalTable() {
  ComPtr<IGlobalInterfaceTable> table;
  CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_INPROC_SERVER,
                   IID_IGlobalInterfaceTable, table.put_void());
  return table;
}

// The form of the creating apartment, from another one.
void UseFormFromTable(const std::string& label, DWORD apartment, DWORD formCookie, DWORD dispatchCookie) {
  ComPtr<IGlobalInterfaceTable> table = GlobalTable();
  ComPtr<_HTMLForm> form;
  CheckHr(label + ": _HTMLForm from the global interface table",
          table->GetInterfaceFromGlobal(formCookie, IID__HTMLForm, form.put_void()), S_OK);
  if (form) UseForm(label, form.get());

  // Late binding, as a script engine on this thread would call it.
  ComPtr<IDispatch> dispatch;
  CheckHr(label + ": IDispatch from the global interface table",
          table->GetInterfaceFromGlobal(dispatchCookie, IID_IDispatch, dispatch.put_void()), S_OK);
  if (dispatch) {
    Variant name;
    CheckHr(label + ": Name through IDispatch",
            InvokeByName(dispatch.get(), L"Name", DISPATCH_PROPERTYGET, nullptr, name.put()), S_OK);
    CheckText(label + ": ... is the form's", name->vt == VT_BSTR ? Wide(name->bstrVal) : L"", L"login");
  }

  if (apartment == COINIT_MULTITHREADED) {
    // Apartment-threaded objects created from this apartment live in a
    // host apartment COM starts; the creator gets a proxy.
    ComPtr<_HTMLForm> own;
    CheckHr(label + ": CoCreateInstance from the multithreaded apartment",
            CoCreateInstance(CLSID_HTMLForm, nullptr, CLSCTX_INPROC_SERVER, IID__HTMLForm, own.put_void()),
            S_OK);
    if (own) UseForm(label + " (host apartment)", own.get());
  }
}

// Pelmet.WebClient, described by a type library of its own, from another
// apartment: properties that need no network.
void UseWebClientFromTable(const std::string& label, DWORD cookie) {
  ComPtr<_WebClient> client;
  CheckHr(label + ": _WebClient from the global interface table",
          GlobalTable()->GetInterfaceFromGlobal(cookie, IID__WebClient, client.put_void()), S_OK);
  if (!client) return;
  Check(label + ": the caller holds a proxy of the web client", IsProxy(client.get()));
  Bstr agent(u"Pelmet apartments test");
  CheckHr(label + ": UserAgent put through the function table", client->put_UserAgent(agent.get()), S_OK);
  CheckHr(label + ": Timeout put", client->put_Timeout(7), S_OK);
  long timeout = 0;
  client->get_Timeout(&timeout);
  Check(label + ": Timeout reads back", timeout == 7, std::to_string(timeout));
}

}  // namespace

int wmain() {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  {
    // What the marshaller needs: the library under the neutral locale, which
    // lookups in any other locale fall back to.
    for (const LCID lcid : {LCID{0}, LCID{0x0409}, LCID{0x0407}}) {
      ComPtr<ITypeLib> lib;
      CheckHr("registered type library found for locale " + Hex(static_cast<long>(lcid)),
              LoadRegTypeLib(LIBID_Pelmet, 1, 0, lcid, lib.put()), S_OK);
    }

    ComPtr<_HTMLForm> form;
    CheckHr("CoCreateInstance in this apartment",
            CoCreateInstance(CLSID_HTMLForm, nullptr, CLSCTX_INPROC_SERVER, IID__HTMLForm,
                             form.put_void()),
            S_OK);
    ComPtr<IGlobalInterfaceTable> table;
    CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_INPROC_SERVER,
                     IID_IGlobalInterfaceTable, table.put_void());
    if (form && table) {
      Check("the creator holds the object itself", !IsProxy(form.get()));
      ComPtr<IDispatch> dispatch = form.As<IDispatch>();
      DWORD formCookie = 0, dispatchCookie = 0;
      CheckHr("registered in the global interface table as _HTMLForm",
              table->RegisterInterfaceInGlobal(form.get(), IID__HTMLForm, &formCookie), S_OK);
      CheckHr("... and as IDispatch",
              table->RegisterInterfaceInGlobal(dispatch.get(), IID_IDispatch, &dispatchCookie), S_OK);
      for (const auto& [apartment, label] :
           {std::pair{DWORD{COINIT_APARTMENTTHREADED}, "other single-threaded apartment"},
            std::pair{DWORD{COINIT_MULTITHREADED}, "multithreaded apartment"}}) {
        RunInApartment(label, apartment,
                       [&] { UseFormFromTable(label, apartment, formCookie, dispatchCookie); });
      }
      table->RevokeInterfaceFromGlobal(formCookie);
      table->RevokeInterfaceFromGlobal(dispatchCookie);

      // The other apartments' changes are on the object itself.
      Bstr query;
      form->get_Query(query.put());
      CheckText("the creator sees the value put from the other apartments", Wide(query.get()),
                L"user=ann&note=hi");
    }

    for (const LCID lcid : {LCID{0}, LCID{0x0409}, LCID{0x0407}}) {
      ComPtr<ITypeLib> lib;
      CheckHr("web client's type library found for locale " + Hex(static_cast<long>(lcid)),
              LoadRegTypeLib(LIBID_PelmetWebClient, 1, 0, lcid, lib.put()), S_OK);
    }
    ComPtr<_WebClient> client;
    CheckHr("Pelmet.WebClient created in this apartment",
            CoCreateInstance(CLSID_WebClient, nullptr, CLSCTX_INPROC_SERVER, IID__WebClient,
                             client.put_void()),
            S_OK);
    DWORD clientCookie = 0;
    if (client && table) {
      CheckHr("registered in the global interface table as _WebClient",
              table->RegisterInterfaceInGlobal(client.get(), IID__WebClient, &clientCookie), S_OK);
      RunInApartment("web client", COINIT_MULTITHREADED,
                     [&] { UseWebClientFromTable("multithreaded apartment", clientCookie); });
      table->RevokeInterfaceFromGlobal(clientCookie);
      Bstr agent;
      client->get_UserAgent(agent.put());
      CheckText("the web client's creator sees the user agent put from the other apartment",
                Wide(agent.get()), L"Pelmet apartments test");
    }
  }
  CoUninitialize();
  return checking::Report("apartments");
}
