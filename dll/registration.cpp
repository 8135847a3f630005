#include "registration.hpp"

#include <iterator>
#include <string>

#include "com/com_ptr.hpp"
#include "com/errors.hpp"
#include "module.hpp"
#include "pelmet_idl.h"
#include "web_client_idl.h"

namespace pelmet::dll {

namespace {

// Objects do no locking but may live in any single-threaded apartment.
constexpr wchar_t kThreadingModel[] = L"Apartment";

// What the registry says of a creatable class.
struct RegisteredClass {
  const CLSID& clsid;
  const wchar_t* progId;
  const wchar_t* description;
  const GUID& libid;
  const wchar_t* libraryResource;  // appended to the module's path; "" for its first type library
};

const RegisteredClass kClasses[] = {
    {CLSID_HTMLForm, L"Pelmet.HTMLForm", L"Halyard HTML Form Object", LIBID_Pelmet, L""},
    {CLSID_WebClient, L"Pelmet.WebClient", L"Pelmet Web Client", LIBID_PelmetWebClient, L"\\3"},
};

std::wstring GuidText(REFGUID guid) {
  wchar_t text[40];
  StringFromGUID2(guid, text, static_cast<int>(std::size(text)));
  return text;
}

class RegKey {
 public:
  RegKey(HKEY parent, const std::wstring& path) {
    const LONG rc = RegCreateKeyExW(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                    KEY_WRITE, nullptr, &key_, nullptr);
    ThrowIfFailedStatus(HRESULT_FROM_WIN32(rc));
  }
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;
  ~RegKey() { RegCloseKey(key_); }

  void Set(const wchar_t* name, const std::wstring& value) {
    const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    const LONG rc = RegSetValueExW(key_, name, 0, REG_SZ,
                                   reinterpret_cast<const BYTE*>(value.c_str()), bytes);
    ThrowIfFailedStatus(HRESULT_FROM_WIN32(rc));
  }

 private:
  HKEY key_ = nullptr;
};

std::wstring ClassKey(const RegisteredClass& registered) { return L"CLSID\\" + GuidText(registered.clsid); }

SYSKIND ThisSysKind() { return sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32; }

// Type libraries are registered under the neutral locale 0, not under their
// own 0x0409. A lookup for any locale falls back to 0 (the exact locale, then
// its primary language, then 0), and the standard automation marshaller of
// some systems asks for 0 only; filed under 0x0409 alone the library would be
// found only by lookups for US English, and objects could not be marshalled.
constexpr LCID kRegisteredLocale = LOCALE_NEUTRAL;

wchar_t HexDigit(unsigned value) { return L"0123456789abcdef"[value & 0xF]; }

// Registry spelling of a number, as RegisterTypeLib writes versions and locales.
std::wstring HexText(unsigned value) {
  std::wstring text;
  do {
    text.insert(text.begin(), HexDigit(value));
    value >>= 4;
  } while (value != 0);
  return text;
}

// RegisterTypeLib with the path filed under the neutral locale: it writes
// the library's keys and those of its interfaces, then the path moves from
// the library's own locale to 0.
void RegisterTypeLibNeutral(ITypeLib* lib, const std::wstring& path) {
  ThrowIfFailedStatus(RegisterTypeLib(lib, const_cast<OLECHAR*>(path.c_str()), nullptr));
  TLIBATTR* attr = nullptr;
  ThrowIfFailedStatus(lib->GetLibAttr(&attr));
  const TLIBATTR library = *attr;
  lib->ReleaseTLibAttr(attr);
  if (library.lcid == kRegisteredLocale) return;
  const std::wstring version = L"TypeLib\\" + GuidText(library.guid) + L"\\" +
                               HexText(library.wMajorVerNum) + L"." + HexText(library.wMinorVerNum);
  const std::wstring platform = ThisSysKind() == SYS_WIN64 ? L"win64" : L"win32";
  RegKey(HKEY_CLASSES_ROOT, version + L"\\" + HexText(kRegisteredLocale) + L"\\" + platform)
      .Set(nullptr, path);
  const std::wstring ownLocale = version + L"\\" + HexText(library.lcid);
  RegDeleteKeyW(HKEY_CLASSES_ROOT, (ownLocale + L"\\" + platform).c_str());
  // Stays while the other platform's build is filed there.
  RegDeleteKeyW(HKEY_CLASSES_ROOT, ownLocale.c_str());
}

void Register(const RegisteredClass& registered) {
  const std::wstring classKey = ClassKey(registered);
  RegKey(HKEY_CLASSES_ROOT, classKey).Set(nullptr, registered.description);
  {
    RegKey key(HKEY_CLASSES_ROOT, classKey + L"\\InprocServer32");
    key.Set(nullptr, ModulePath());
    key.Set(L"ThreadingModel", kThreadingModel);
  }
  RegKey(HKEY_CLASSES_ROOT, classKey + L"\\ProgID").Set(nullptr, registered.progId);
  RegKey(HKEY_CLASSES_ROOT, classKey + L"\\TypeLib").Set(nullptr, GuidText(registered.libid));
  RegKey(HKEY_CLASSES_ROOT, registered.progId).Set(nullptr, registered.description);
  RegKey(HKEY_CLASSES_ROOT, std::wstring(registered.progId) + L"\\CLSID").Set(nullptr, GuidText(registered.clsid));

  const std::wstring path = ModulePath() + registered.libraryResource;
  ComPtr<ITypeLib> lib;
  ThrowIfFailedStatus(LoadTypeLibEx(path.c_str(), REGKIND_NONE, lib.put()));
  RegisterTypeLibNeutral(lib.get(), path);
}

void Unregister(const RegisteredClass& registered) {
  // Each removal is tried even when another fails: a half registration must go too.
  const LONG classRc = RegDeleteTreeW(HKEY_CLASSES_ROOT, ClassKey(registered).c_str());
  const LONG progRc = RegDeleteTreeW(HKEY_CLASSES_ROOT, registered.progId);
  HRESULT libHr = S_OK;
  // Only a registered library is unregistered: a second unregistration succeeds.
  Bstr registeredPath;
  if (SUCCEEDED(QueryPathOfRegTypeLib(registered.libid, 1, 0, kRegisteredLocale, registeredPath.put())))
    libHr = UnRegisterTypeLib(registered.libid, 1, 0, kRegisteredLocale, ThisSysKind());
  for (const LONG rc : {classRc, progRc})
    if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) ThrowIfFailedStatus(HRESULT_FROM_WIN32(rc));
  ThrowIfFailedStatus(libHr);
}

}  // namespace

HRESULT RegisterServer() noexcept {
  return Guarded(IID_NULL, [] {
    for (const RegisteredClass& registered : kClasses) Register(registered);
  });
}

HRESULT UnregisterServer() noexcept {
  // Every class is tried even when one fails: a half registration must go too.
  HRESULT first = S_OK;
  for (const RegisteredClass& registered : kClasses) {
    const HRESULT hr = Guarded(IID_NULL, [&] { Unregister(registered); });
    if (SUCCEEDED(first)) first = hr;
  }
  return first;
}

}  // namespace pelmet::dll
