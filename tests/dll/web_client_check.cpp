// What scripts cannot check about Pelmet.WebClient: its type library and
// registration beside the unchanged public one, the function table, the
// error status with IErrorInfo, and by-reference arguments through IDispatch.
//
// Usage: pelmet_dll_web_client PORT REFUSED_PORT, with Pelmet.dll registered
// and tests/dll/web_server.py listening on PORT.
// Prints "ok - ..." / "not ok - ..." and a final REPORT line.
#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "checks.hpp"
#include "pelmet_idl.h"
#include "web_client_idl.h"

namespace {

using checking::Check;
using checking::CheckText;
using checking::Printable;

// Owns one interface reference and releases it once on destruction; calls fill it through &x.p,
// and copying is deleted so no reference is released twice.
template <class T>
struct Ptr {
  T* p = nullptr;
  Ptr() = default;
  Ptr(const Ptr&) = delete;
  Ptr& operator=(const Ptr&) = delete;
  ~Ptr() {
    if (p) p->Release();
  }
  T* operator->() const { return p; }
};

// Owns one BSTR and frees it on destruction; the constructor allocates by length so embedded nulls
// survive, and Text answers an empty string while nothing is held.
struct Bstr {
  BSTR b = nullptr;
  Bstr() = default;
  explicit Bstr(const std::wstring& text) : b(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { SysFreeString(b); }
  std::wstring Text() const { return b ? std::wstring(b, SysStringLen(b)) : std::wstring(); }
};

// VariantInit leaves the VARIANT empty, so VariantClear in the destructor is valid even if no call
// ever filled it.
struct Var {
  VARIANT v;
  Var() { VariantInit(&v); }
  Var(const Var&) = delete;
  Var& operator=(const Var&) = delete;
  ~Var() { VariantClear(&v); }
};

// Takes the thread's pending error object, clearing it, and returns its description; an empty
// string when GetErrorInfo reports no object, that is, anything but S_OK.
std::wstring ErrorDescription() {
  Ptr<IErrorInfo> info;
  if (GetErrorInfo(0, &info.p) != S_OK || !info.p) return L"";
  Bstr text;
  info->GetDescription(&text.b);
  return text.Text();
}

void CheckLibraries() {
  Ptr<ITypeLib> lib;
  // Version 1.0 under locale 0x0409; the checks below give up on this library if it is not found.
  HRESULT hr = LoadRegTypeLib(LIBID_PelmetWebClient, 1, 0, 0x0409, &lib.p);
  Check("web client library registered", SUCCEEDED(hr));
  if (FAILED(hr)) return;
  Bstr name, help;
  lib->GetDocumentation(-1, &name.b, &help.b, nullptr, nullptr);
  CheckText("web client library name", name.Text(), L"PelmetWebClient");
  CheckText("web client library help string", help.Text(), L"Pelmet Web Client");
  TLIBATTR* attr = nullptr;
  lib->GetLibAttr(&attr);
  Check("web client library 1.0, locale 0x0409",
        attr && attr->wMajorVerNum == 1 && attr->wMinorVerNum == 0 && attr->lcid == 0x0409);
  if (attr) lib->ReleaseTLibAttr(attr);
  // Six type infos are expected: the library's own interface, four from its browser forms and the
  // class.
  Check("web client library: its interface, the four of its browser forms and the class",
        lib->GetTypeInfoCount() == 6, std::to_string(lib->GetTypeInfoCount()));

  Ptr<ITypeLib> form;
  hr = LoadRegTypeLib(LIBID_Pelmet, 1, 0, 0x0409, &form.p);
  Check("public library still registered", SUCCEEDED(hr));
  if (SUCCEEDED(hr)) {
    Bstr formHelp;
    form->GetDocumentation(-1, nullptr, &formHelp.b, nullptr, nullptr);
    CheckText("public library keeps its help string", formHelp.Text(), L"Halyard HTML Form Object");
    Ptr<ITypeInfo> none;
    // The web client's interface must be absent from the public library, which GetTypeInfoOfGuid
    // reports as TYPE_E_ELEMENTNOTFOUND.
    Check("public library knows no web client",
          form->GetTypeInfoOfGuid(IID__WebClient, &none.p) == TYPE_E_ELEMENTNOTFOUND);
  }
  CLSID clsid{};
  Check("ProgID Pelmet.WebClient", SUCCEEDED(CLSIDFromProgID(L"Pelmet.WebClient", &clsid)) &&
                                       IsEqualCLSID(clsid, CLSID_WebClient));
}

void CheckClient(const std::wstring& base, const std::wstring& refused) {
  Ptr<_WebClient> web;
  HRESULT hr = CoCreateInstance(CLSID_WebClient, nullptr, CLSCTX_INPROC_SERVER, IID__WebClient,
                                reinterpret_cast<void**>(&web.p));
  Check("create through the class identifier", SUCCEEDED(hr));
  if (FAILED(hr)) return;

  {
    // Clients bound to the dispatch ids keep them: new members come after.
    static const struct {
      const wchar_t* name;
      DISPID id;
    } kIds[] = {{L"Get", 1}, {L"Submit", 2}, {L"Send", 3}, {L"URL", 4}, {L"httpheader", 5}, {L"Status", 6},
                {L"StatusText", 7}, {L"ResponseHeaders", 8}, {L"ResponseText", 9}, {L"Charset", 10},
                {L"CodePage", 11}, {L"UserAgent", 12}, {L"Timeout", 13}, {L"AllowInvalidCertificates", 14},
                {L"Forms", 15}, {L"Form", 16}, {L"SubmitPressing", 17}};
    for (const auto& wanted : kIds) {
      LPOLESTR name = const_cast<LPOLESTR>(wanted.name);
      DISPID id = DISPID_UNKNOWN;
      // The id starts as DISPID_UNKNOWN and the HRESULT is ignored, so a name that is not found
      // fails the comparison instead of leaving an id that happens to match.
      web->GetIDsOfNames(IID_NULL, &name, 1, 0x0409, &id);
      Check(("dispatch id of " + std::string(wanted.name, wanted.name + std::wcslen(wanted.name))).c_str(),
            id == wanted.id, std::to_string(id));
    }
  }
  {
    Bstr url(base + L"/cp1251.html"), page;
    Check("Get through the function table", SUCCEEDED(web->Get(url.b, &page.b)));
    // The page is served in code page 1251; Get must hand back these UTF-16 code points, not the
    // raw bytes.
    Check("1251 page decoded", page.Text().find(L"<p>\x041F\x0440\x0438\x0432\x0435\x0442</p>") != std::wstring::npos);
    LONG status = 0;
    web->get_Status(&status);
    Check("Status 200", status == 200, std::to_string(status));
  }
  {
    // The header carries a wrong Content-Length of 999 and, after the blank line, a body with one
    // non-ASCII character; the check expects it sent in code page 1252 with its length recounted.
    Bstr url(base + L"/echo"), header(L"Content-Type: text/plain\r\nContent-Length: 999\r\n\r\n\x00E9=1");
    Bstr text;
    web->put_URL(url.b);
    web->put_httpheader(header.b);
    web->put_CodePage(1252);
    hr = web->Send(&text.b);
    CheckText("Send: body in the client's code page, Content-Length recounted", text.Text(),
              std::wstring(L"echo POST \x00E9=1"));
  }
  {
    Bstr url(refused), text;
    // Clears any error object left by earlier calls, so a stale description cannot satisfy the
    // check below.
    SetErrorInfo(0, nullptr);
    hr = web->Get(url.b, &text.b);
    // 31004 is 0x791C, so the expected HRESULT is 0x800A791C, the form a Visual Basic style error
    // number takes under FACILITY_CONTROL.
    Check("refused: automation error 31004", hr == MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 31004),
          std::to_string(hr));
    const std::wstring description = ErrorDescription();
    Check("refused: IErrorInfo names the URL", description.find(refused) != std::wstring::npos,
          Printable(description));
  }

  {
    // The newest member comes last, after the thirteen before it.
    VARIANT_BOOL allow = VARIANT_TRUE;
    Check("AllowInvalidCertificates False by default",
          SUCCEEDED(web->get_AllowInvalidCertificates(&allow)) && allow == VARIANT_FALSE);
    web->put_AllowInvalidCertificates(VARIANT_TRUE);
    Check("AllowInvalidCertificates put through the function table",
          SUCCEEDED(web->get_AllowInvalidCertificates(&allow)) && allow == VARIANT_TRUE);
    Ptr<IDispatch> byName;
    web->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&byName.p));
    // Given in lower case, so the lookup also checks that names are matched without regard to
    // case.
    LPOLESTR member[] = {const_cast<LPOLESTR>(L"allowinvalidcertificates")};
    DISPID dispid = 0;
    Check("AllowInvalidCertificates is DISPID 14",
          SUCCEEDED(byName->GetIDsOfNames(IID_NULL, member, 1, 0x0409, &dispid)) && dispid == 14,
          std::to_string(dispid));
  }

  // As VBScript calls: by name, the argument a reference to a VARIANT.
  Ptr<IDispatch> dispatch;
  web->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch.p));
  LPOLESTR names[] = {const_cast<LPOLESTR>(L"Get")};
  DISPID id = 0;
  Check("GetIDsOfNames(Get)", SUCCEEDED(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0x0409, &id)) && id == 1);
  Var inner, result;
  inner.v.vt = VT_BSTR;
  inner.v.bstrVal = SysAllocString((base + L"/status/404").c_str());
  VARIANT argument;
  // The argument only points at inner, which owns the BSTR; argument itself is never cleared, so
  // the string is freed exactly once, by inner's destructor.
  argument.vt = VT_BYREF | VT_VARIANT;
  argument.pvarVal = &inner.v;
  // One positional argument and no named arguments.
  DISPPARAMS params{&argument, nullptr, 1, 0};
  EXCEPINFO excep{};
  hr = dispatch->Invoke(id, IID_NULL, 0x0409, DISPATCH_METHOD, &params, &result.v, &excep, nullptr);
  // A 404 still succeeds: Get returns the body, here the text "not here".
  Check("Invoke Get with a by-reference VARIANT", SUCCEEDED(hr) && result.v.vt == VT_BSTR &&
                                                      std::wstring(result.v.bstrVal) == L"not here");

  argument.pvarVal = &inner.v;
  // Inner is cleared and refilled in place, so the same DISPPARAMS now carry the looping URL.
  VariantClear(&inner.v);
  inner.v.vt = VT_BSTR;
  inner.v.bstrVal = SysAllocString((base + L"/loop").c_str());
  Var none;
  hr = dispatch->Invoke(id, IID_NULL, 0x0409, DISPATCH_METHOD, &params, &none.v, &excep, nullptr);
  Check("Invoke: redirect loop is DISP_E_EXCEPTION", hr == DISP_E_EXCEPTION);
  // EXCEPINFO may carry the error either as scode or as wCode, so either one is accepted.
  Check("Invoke: EXCEPINFO carries 31007",
        excep.scode == MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 31007) || excep.wCode == 31007);
  Check("Invoke: EXCEPINFO description", excep.bstrDescription &&
                                             std::wstring(excep.bstrDescription).find(L"/loop") != std::wstring::npos);
  // The caller owns the EXCEPINFO strings; SysFreeString ignores any left null.
  SysFreeString(excep.bstrSource);
  SysFreeString(excep.bstrDescription);
  SysFreeString(excep.bstrHelpFile);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::printf("usage: pelmet_dll_web_client PORT REFUSED_PORT\n");
    return 2;
  }
  CoInitialize(nullptr);
  CheckLibraries();
  // The second URL points at REFUSED_PORT; a Get there is expected to fail with 31004, with the
  // URL named in the error description.
  CheckClient(std::wstring(L"http://127.0.0.1:") + argv[1], std::wstring(L"http://127.0.0.1:") + argv[2] + L"/");
  CoUninitialize();
  // Its return value becomes the exit code, after the final REPORT line.
  return checking::Report("web_client");
}
