// What scripts cannot check about Pelmet.dll: type libraries against the
// member tables, GetIDsOfNames, the version resource, the entry points,
// object lifetimes and identity, the interfaces each object gives and
// refuses, registration and unregistration.
//
// Usage: pelmet_dll_client <path of Pelmet.dll>, with the DLL registered.
// Prints "ok - ..." / "not ok - ..." and a final REPORT line.
#include <windows.h>
#include <oleauto.h>
#include <olectl.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "checks.hpp"
#include "pelmet_idl.h"

namespace {

using checking::Check;
using checking::CheckHr;
using checking::CheckText;
using checking::Hex;
using checking::Printable;

// Owns one COM reference, released on destruction or by reset and never copied, so each pointer a
// call hands out is released exactly once.
template <class T>
class Ptr {
 public:
  Ptr() = default;
  Ptr(const Ptr&) = delete;
  Ptr& operator=(const Ptr&) = delete;
  ~Ptr() { reset(); }
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  // Releases any held pointer before handing out its address, so reusing a Ptr as an out parameter
  // never leaks the old reference.
  T** put() {
    reset();
    return &p_;
  }
  // For QueryInterface-style calls that take void**.
  void** put_void() { return reinterpret_cast<void**>(put()); }
  void reset() {
    if (p_) p_->Release();
    p_ = nullptr;
  }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

// Owns a BSTR; freeing a null BSTR is a no-op, so an empty Bstr needs no guard.
struct Bstr {
  BSTR b = nullptr;
  Bstr() = default;
  explicit Bstr(const wchar_t* text) : b(SysAllocString(text)) {}
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { SysFreeString(b); }
};

// A VARIANT that starts empty and is cleared at scope end, which releases any string or object
// reference a call put into it.
struct Var {
  VARIANT v;
  Var() { VariantInit(&v); }
  Var(const Var&) = delete;
  Var& operator=(const Var&) = delete;
  ~Var() { VariantClear(&v); }
};

// --- The member tables ------------------------------------------------------

enum Arg { kNone, kBstr, kLong, kBool, kCollection, kVariantOpt, kDispatch };

// One entry of an interface's function table as the type library should describe it.
struct Member {
  const wchar_t* name;
  INVOKEKIND kind;
  DISPID id;
  Arg arg;        // the one argument (by reference) of puts and methods
  Arg result;     // the retval of gets and methods
  const wchar_t* argName;  // only NewData and HTTPctl have names
};

// Rows follow the order of _HTMLForm's function table: CheckInterface compares row i with function
// i and expects it in slot 7 + i, so inserting or reordering a row changes which function it is
// matched against. A property's get and put share one id.
const Member kFormMembers[] = {
    {L"Action", INVOKE_PROPERTYGET, 0x6803001C, kNone, kBstr, nullptr},
    {L"Action", INVOKE_PROPERTYPUT, 0x6803001C, kBstr, kNone, nullptr},
    {L"Method", INVOKE_PROPERTYGET, 0x68030024, kNone, kBstr, nullptr},
    {L"Method", INVOKE_PROPERTYPUT, 0x68030024, kBstr, kNone, nullptr},
    {L"Query", INVOKE_PROPERTYGET, 0x6803002C, kNone, kBstr, nullptr},
    {L"Query", INVOKE_PROPERTYPUT, 0x6803002C, kBstr, kNone, nullptr},
    {L"Name", INVOKE_PROPERTYGET, 0x68030034, kNone, kBstr, nullptr},
    {L"Name", INVOKE_PROPERTYPUT, 0x68030034, kBstr, kNone, nullptr},
    {L"FormElements", INVOKE_PROPERTYGET, 0x6803003C, kNone, kCollection, nullptr},
    {L"FormElements", INVOKE_PROPERTYPUT, 0x6803003C, kCollection, kNone, nullptr},
    {L"FindHTMLForm", INVOKE_FUNC, 0x60030044, kVariantOpt, kBool, L"NewData"},
    {L"RawFormData", INVOKE_PROPERTYGET, 0x68030048, kNone, kBstr, nullptr},
    {L"RawFormData", INVOKE_PROPERTYPUT, 0x68030048, kBstr, kNone, nullptr},
    {L"SetQuery", INVOKE_FUNC, 0x60030050, kDispatch, kBool, L"HTTPctl"},
};

// The same order rule holds for the element interface of the private library.
const Member kElementMembers[] = {
    {L"ElementType", INVOKE_PROPERTYGET, 0x6803001C, kNone, kBstr, nullptr},
    {L"ElementType", INVOKE_PROPERTYPUT, 0x6803001C, kBstr, kNone, nullptr},
    {L"Name", INVOKE_PROPERTYGET, 0x68030024, kNone, kBstr, nullptr},
    {L"Name", INVOKE_PROPERTYPUT, 0x68030024, kBstr, kNone, nullptr},
    {L"Value", INVOKE_PROPERTYGET, 0x6803002C, kNone, kBstr, nullptr},
    {L"Value", INVOKE_PROPERTYPUT, 0x6803002C, kBstr, kNone, nullptr},
    {L"Maxlength", INVOKE_PROPERTYGET, 0x68030034, kNone, kLong, nullptr},
    {L"Maxlength", INVOKE_PROPERTYPUT, 0x68030034, kLong, kNone, nullptr},
    {L"Checked", INVOKE_PROPERTYGET, 0x6803003C, kNone, kBool, nullptr},
    {L"Checked", INVOKE_PROPERTYPUT, 0x6803003C, kBool, kNone, nullptr},
    {L"Options", INVOKE_PROPERTYGET, 0x68030044, kNone, kCollection, nullptr},
    {L"Options", INVOKE_PROPERTYPUT, 0x68030044, kCollection, kNone, nullptr},
    {L"Multiple", INVOKE_PROPERTYGET, 0x6803004C, kNone, kBool, nullptr},
    {L"Multiple", INVOKE_PROPERTYPUT, 0x6803004C, kBool, kNone, nullptr},
};

// The same order rule holds for the option interface.
const Member kOptValMembers[] = {
    {L"Selected", INVOKE_PROPERTYGET, 0x6803001C, kNone, kBool, nullptr},
    {L"Selected", INVOKE_PROPERTYPUT, 0x6803001C, kBool, kNone, nullptr},
    {L"Value", INVOKE_PROPERTYGET, 0x68030024, kNone, kBstr, nullptr},
    {L"Value", INVOKE_PROPERTYPUT, 0x68030024, kBstr, kNone, nullptr},
    {L"Text", INVOKE_PROPERTYGET, 0x6803002C, kNone, kBstr, nullptr},
    {L"Text", INVOKE_PROPERTYPUT, 0x6803002C, kBstr, kNone, nullptr},
};

// Whether `type` (one pointer level removed for by-reference arguments) is `arg`.
bool TypeIs(ITypeInfo* info, const TYPEDESC& type, Arg arg) {
  switch (arg) {
    case kBstr: return type.vt == VT_BSTR;
    case kLong: return type.vt == VT_I4;
    case kBool: return type.vt == VT_BOOL;
    case kVariantOpt: return type.vt == VT_VARIANT;
    case kDispatch: return type.vt == VT_DISPATCH;
    case kCollection: {
      // A Collection argument is a pointer to a user-defined type, resolved through its reference
      // and accepted only when that type is named "Collection".
      if (type.vt != VT_PTR || type.lptdesc->vt != VT_USERDEFINED) return false;
      Ptr<ITypeInfo> ref;
      if (FAILED(info->GetRefTypeInfo(type.lptdesc->hreftype, ref.put()))) return false;
      Bstr name;
      ref->GetDocumentation(MEMBERID_NIL, &name.b, nullptr, nullptr, nullptr);
      return name.b && std::wcscmp(name.b, L"Collection") == 0;
    }
    // kNone describes no type, so it never matches one.
    case kNone: return false;
  }
  return false;
}

// Checks the function table of a dual interface against a member table.
void CheckInterface(ITypeLib* lib, REFIID iid, const char* label, const Member* members,
                    size_t count, bool hidden) {
  // The interface id leads to the dispatch face; a missing one ends the check after reporting it.
  Ptr<ITypeInfo> dispatchInfo;
  HRESULT hr = lib->GetTypeInfoOfGuid(iid, dispatchInfo.put());
  Check((std::string(label) + ": present").c_str(), SUCCEEDED(hr), Hex(hr));
  if (FAILED(hr)) return;
  // The dispatch face of a dual interface leads to its function table.
  HREFTYPE ref = 0;
  Ptr<ITypeInfo> info;
  // Index -1 on a dual interface's dispatch face refers to its paired function-table interface,
  // whose flags, functions and slots are checked below.
  dispatchInfo->GetRefTypeOfImplType(-1, &ref);
  hr = dispatchInfo->GetRefTypeInfo(ref, info.put());
  Check((std::string(label) + ": dual").c_str(), SUCCEEDED(hr), Hex(hr));
  if (FAILED(hr)) return;

  TYPEATTR* attr = nullptr;
  info->GetTypeAttr(&attr);
  // _HTMLForm must also be hidden; the other two interfaces must not be.
  const WORD wanted = TYPEFLAG_FDUAL | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FOLEAUTOMATION |
                      (hidden ? TYPEFLAG_FHIDDEN : 0);
  // Other flags are ignored, but FHIDDEN stays in the mask, so a hidden flag on an interface that
  // must be visible makes seen differ from wanted.
  const WORD seen = attr->wTypeFlags & (wanted | TYPEFLAG_FHIDDEN);
  Check((std::string(label) + ": flags").c_str(), seen == wanted,
        "flags " + Hex(attr->wTypeFlags));
  Check((std::string(label) + ": version 1.0").c_str(),
        attr->wMajorVerNum == 1 && attr->wMinorVerNum == 0);
  // A count mismatch is reported here; the loop still compares the entries both sides have.
  Check((std::string(label) + ": member count").c_str(), attr->cFuncs == count,
        std::to_string(attr->cFuncs));
  const WORD funcs = attr->cFuncs;
  info->ReleaseTypeAttr(attr);

  bool allGood = true;
  std::string detail;
  // Stops at the shorter of the two lists, so neither the table nor the type info is read past its
  // end.
  for (WORD i = 0; i < funcs && i < count; ++i) {
    const Member& m = members[i];
    FUNCDESC* f = nullptr;
    info->GetFuncDesc(i, &f);
    // why names the failing test: each stage below overwrites it before testing, so it ends on the
    // first one that fails.
    const char* why = "id, kind or slot";
    // The first seven slots hold the three methods of IUnknown and the four of IDispatch, so entry
    // i sits at byte (7 + i) * pointer size, e.g. 56 for the first entry in a 64-bit build. Every
    // member returns HRESULT, none has id 0, and none is hidden, restricted or default-bound.
    bool good = f->memid == m.id && f->invkind == m.kind && f->memid != 0 &&
                f->oVft == static_cast<SHORT>((7 + i) * sizeof(void*)) &&
                f->elemdescFunc.tdesc.vt == VT_HRESULT &&
                !(f->wFuncFlags & (FUNCFLAG_FHIDDEN | FUNCFLAG_FRESTRICTED | FUNCFLAG_FDEFAULTBIND));
    // A get has one parameter (its retval), a put one (its argument), and a method two:
    // FindHTMLForm and SetQuery.
    const int expectedParams = (m.arg != kNone) + (m.result != kNone);
    if (good) why = "parameter count";
    good = good && f->cParams == expectedParams;
    if (good && m.arg != kNone) {
      why = "argument";
      const ELEMDESC& p = f->lprgelemdescParam[0];
      const USHORT flags = p.paramdesc.wParamFlags;
      // Arguments are by reference, in and out, with no default; only the Variant argument of
      // FindHTMLForm may be optional, and any other argument marked optional fails.
      good = p.tdesc.vt == VT_PTR && TypeIs(info.get(), *p.tdesc.lptdesc, m.arg) &&
             (flags & PARAMFLAG_FIN) && (flags & PARAMFLAG_FOUT) &&
             !(flags & PARAMFLAG_FHASDEFAULT) &&
             ((flags & PARAMFLAG_FOPT) != 0) == (m.arg == kVariantOpt);
    }
    if (good && m.result != kNone) {
      why = "result";
      // The retval is the last parameter: index 0 for a get, 1 for a method.
      const ELEMDESC& p = f->lprgelemdescParam[f->cParams - 1];
      good = p.tdesc.vt == VT_PTR && TypeIs(info.get(), *p.tdesc.lptdesc, m.result) &&
             (p.paramdesc.wParamFlags & PARAMFLAG_FRETVAL);
    }
    if (good) {
      why = "names";
      BSTR names[3] = {};
      UINT got = 0;
      info->GetNames(m.id == f->memid ? f->memid : 0, names, 3, &got);
      // Property gets and puts share the id; GetNames answers for the first.
      good = got >= 1 && std::wcscmp(names[0], m.name) == 0;
      // Only the two methods list a second name, their parameter's; every other entry must give
      // exactly its own name.
      if (m.argName) good = good && got == 2 && std::wcscmp(names[1], m.argName) == 0;
      else good = good && got == 1;
      if (!good) {
        why = "names";
        for (UINT k = 0; k < got; ++k) std::printf("#   name %u of %s: [%s]\n", k, Printable(m.name).c_str(), Printable(names[k] ? names[k] : L"").c_str());
      }
      // Unfilled slots stay null from the initialiser, and freeing null is a no-op, so all three
      // are freed.
      for (BSTR& n : names) SysFreeString(n);
    }
    // Entries are numbered from 1 in the detail, with the raw id, kind, slot, parameter count and
    // flags found.
    if (!good) {
      allGood = false;
      detail += " entry " + std::to_string(i + 1) + " (" + Printable(m.name) + ", " + why + ": id " +
                Hex(f->memid) + ", kind " + std::to_string(f->invkind) + ", slot " +
                std::to_string(f->oVft) + ", params " + std::to_string(f->cParams) + ", flags " +
                std::to_string(f->wFuncFlags) + ")";
    }
    info->ReleaseFuncDesc(f);
  }
  Check((std::string(label) + ": entries match the member table").c_str(), allGood, detail);
}

// Checks a library's attributes and its own documentation strings; a null help demands that no
// help string be present.
void CheckLibrary(ITypeLib* lib, const char* label, REFGUID guid, const wchar_t* help) {
  TLIBATTR* attr = nullptr;
  lib->GetLibAttr(&attr);
  Check((std::string(label) + ": library id").c_str(), IsEqualGUID(attr->guid, guid));
  Check((std::string(label) + ": version 1.0, locale 0x0409, no flags").c_str(),
        attr->wMajorVerNum == 1 && attr->wMinorVerNum == 0 && attr->lcid == 0x0409 &&
            (attr->wLibFlags & ~LIBFLAG_FHASDISKIMAGE) == 0,  // the loader adds that one
        "version " + std::to_string(attr->wMajorVerNum) + "." + std::to_string(attr->wMinorVerNum) +
            ", locale " + Hex(static_cast<long>(attr->lcid)) + ", flags " + Hex(attr->wLibFlags));
  // The library's system kind must match this build's pointer size.
  Check((std::string(label) + ": system kind of this build").c_str(),
        attr->syskind == (sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32));
  lib->ReleaseTLibAttr(attr);
  Bstr name, doc, file;
  // Starts at 1 so the check below shows whether GetDocumentation really wrote 0.
  DWORD context = 1;
  lib->GetDocumentation(-1, &name.b, &doc.b, &context, &file.b);
  CheckText((std::string(label) + ": name").c_str(), name.b, L"Pelmet");
  CheckText((std::string(label) + ": help string").c_str(), doc.b, help);
  Check((std::string(label) + ": no help file or context").c_str(), !file.b && context == 0);
}

// Loads both libraries straight from the module's resources without registering them, then checks
// each interface against its member table and which library holds which type.
void CheckTypeLibraries(const std::wstring& dll) {
  Ptr<ITypeLib> pub, priv;
  HRESULT hr = LoadTypeLibEx(dll.c_str(), REGKIND_NONE, pub.put());
  CheckHr("public type library loads (resource 1)", hr, S_OK);
  // "\2" after the path selects the module's second type library resource.
  hr = LoadTypeLibEx((dll + L"\\2").c_str(), REGKIND_NONE, priv.put());
  CheckHr("private type library loads (resource 2)", hr, S_OK);
  if (!pub || !priv) return;

  CheckLibrary(pub.get(), "public library", LIBID_Pelmet, L"Halyard HTML Form Object");
  // The private library carries a null GUID and no help string.
  CheckLibrary(priv.get(), "private library", GUID_NULL, nullptr);
  CheckInterface(pub.get(), IID__HTMLForm, "_HTMLForm", kFormMembers, std::size(kFormMembers), true);
  CheckInterface(priv.get(), IID_HTMLFormElement, "HTMLFormElement", kElementMembers,
                 std::size(kElementMembers), false);
  CheckInterface(priv.get(), IID_OptVal, "OptVal", kOptValMembers, std::size(kOptValMembers),
                 false);

  Ptr<ITypeInfo> coclass;
  hr = pub->GetTypeInfoOfGuid(CLSID_HTMLForm, coclass.put());
  CheckHr("class HTMLForm in the public library", hr, S_OK);
  if (coclass) {
    TYPEATTR* attr = nullptr;
    coclass->GetTypeAttr(&attr);
    // A creatable class with exactly one implemented interface, which is examined next as its
    // default.
    Check("HTMLForm is creatable", attr->typekind == TKIND_COCLASS &&
                                       (attr->wTypeFlags & TYPEFLAG_FCANCREATE) &&
                                       attr->cImplTypes == 1);
    coclass->ReleaseTypeAttr(attr);
    INT flags = 0;
    HREFTYPE ref = 0;
    Ptr<ITypeInfo> def;
    coclass->GetImplTypeFlags(0, &flags);
    coclass->GetRefTypeOfImplType(0, &ref);
    coclass->GetRefTypeInfo(ref, def.put());
    TYPEATTR* defAttr = nullptr;
    def->GetTypeAttr(&defAttr);
    Check("_HTMLForm is the default interface",
          (flags & IMPLTYPEFLAG_FDEFAULT) && IsEqualGUID(defAttr->guid, IID__HTMLForm));
    def->ReleaseTypeAttr(defAttr);
  }
  // Walks every type of the private library; a single class there fails the check.
  bool privateHasClass = false;
  for (UINT i = 0; i < priv->GetTypeInfoCount(); ++i) {
    TYPEKIND kind;
    priv->GetTypeInfoType(i, &kind);
    privateHasClass = privateHasClass || kind == TKIND_COCLASS;
  }
  Check("private library has no class", !privateHasClass);
  Ptr<ITypeInfo> none;
  Check("element interface is not in the public library",
        FAILED(pub->GetTypeInfoOfGuid(IID_HTMLFormElement, none.put())));
}

// --- Objects through the loaded module ----------------------------------------

using GetClassObjectFn = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
using PlainFn = HRESULT(STDAPICALLTYPE*)();

// The module's entry points, read by name in wmain; a missing export stays null.
struct Module {
  HMODULE handle = nullptr;
  GetClassObjectFn getClassObject = nullptr;
  PlainFn canUnloadNow = nullptr;
  PlainFn registerServer = nullptr;
  PlainFn unregisterServer = nullptr;
};

// Two forms: "a" has the text input q as element 1 and the list s, with one option, as element 2;
// "b" posts r. A first FindHTMLForm lands on "a", and one without data moves on to "b".
const wchar_t kPage[] =
    L"<form name=a action=/a><input name=q value=1><select name=s><option value=x>X</select>"
    L"</form><form name=b action=/b method=post><input name=r value=2></form>";

// The id stays DISPID_UNKNOWN when the lookup fails, which the unknown-name check relies on. The
// Bstr supplies the writable name pointer that GetIDsOfNames takes.
DISPID IdOf(IDispatch* object, const wchar_t* name) {
  Bstr text(name);
  DISPID id = DISPID_UNKNOWN;
  object->GetIDsOfNames(IID_NULL, &text.b, 1, LOCALE_USER_DEFAULT, &id);
  return id;
}

// Works through one form: identity of repeated gets, ids by name, the default member of a
// collection, and errors through IErrorInfo and EXCEPINFO. Each step depends on the form state the
// earlier ones left.
void CheckDispatch(_HTMLForm* form) {
  Bstr page(kPage);
  VARIANT_BOOL found = 0;
  Var data;
  V_VT(&data.v) = VT_BSTR;
  V_BSTR(&data.v) = SysAllocString(kPage);
  form->FindHTMLForm(&data.v, &found);
  Check("FindHTMLForm through the function table", found == VARIANT_TRUE);

  Ptr<Collection> elements, again;
  form->get_FormElements(elements.put());
  form->get_FormElements(again.put());
  Ptr<IUnknown> u1, u2;
  // COM identity is compared through IUnknown: two gets of one object must give the same IUnknown
  // pointer, even if the Collection pointers differ.
  elements->QueryInterface(IID_IUnknown, u1.put_void());
  again->QueryInterface(IID_IUnknown, u2.put_void());
  Check("identity: FormElements twice is one IUnknown", u1.get() == u2.get());

  Var first, second;
  Var index;
  V_VT(&index.v) = VT_I4;
  V_I4(&index.v) = 1;
  elements->Item(index.v, &first.v);
  elements->Item(index.v, &second.v);
  Ptr<IUnknown> e1, e2;
  V_DISPATCH(&first.v)->QueryInterface(IID_IUnknown, e1.put_void());
  V_DISPATCH(&second.v)->QueryInterface(IID_IUnknown, e2.put_void());
  Check("identity: an element twice is one IUnknown", e1.get() == e2.get());

  IDispatch* element = V_DISPATCH(&first.v);
  Check("element: Name is 0x68030024", IdOf(element, L"Name") == 0x68030024);
  // The mixed case also checks that name lookup ignores case.
  Check("element: options (any case) is 0x68030044", IdOf(element, L"oPTIONS") == 0x68030044);
  Ptr<IDispatch> formDispatch;
  form->QueryInterface(IID_IDispatch, formDispatch.put_void());
  Check("form: Name is 0x68030034", IdOf(formDispatch.get(), L"Name") == 0x68030034);
  Check("form: unknown name", IdOf(formDispatch.get(), L"Nope") == DISPID_UNKNOWN);

  DISPPARAMS none{};
  Var third;
  // index keeps VT_I4; only its value changes, here to the list s.
  V_I4(&index.v) = 2;
  elements->Item(index.v, &third.v);
  Var optionsOfList;
  // The element table's id for the Options get, invoked by number rather than by name.
  V_DISPATCH(&third.v)->Invoke(0x68030044, IID_NULL, 0, DISPATCH_PROPERTYGET, &none,
                               &optionsOfList.v, nullptr, nullptr);
  Var option;
  V_I4(&index.v) = 1;
  DISPPARAMS oneArg{&index.v, nullptr, 1, 0};
  // DISPID_VALUE with the method and property-get flags is the late-bound call of a collection's
  // default member, here Item(1) of the list's options.
  V_DISPATCH(&optionsOfList.v)->Invoke(DISPID_VALUE, IID_NULL, 0,
                                       DISPATCH_METHOD | DISPATCH_PROPERTYGET, &oneArg,
                                       &option.v, nullptr, nullptr);
  IDispatch* opt = V_VT(&option.v) == VT_DISPATCH ? V_DISPATCH(&option.v) : nullptr;
  Check("option reached through the default member", opt != nullptr);
  if (opt) {
    Check("option: Selected is 0x6803001C", IdOf(opt, L"Selected") == 0x6803001C);
    Check("option: Value is 0x68030024", IdOf(opt, L"Value") == 0x68030024);
  }

  // No member answers dispatch id 0 on the three classes.
  IDispatch* objects[] = {formDispatch.get(), element, opt};
  bool noZero = true;
  for (IDispatch* object : objects) {
    if (!object) continue;
    Var result;
    const HRESULT hr = object->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_PROPERTYGET, &none,
                                      &result.v, nullptr, nullptr);
    // Each of form, element and option must refuse id 0 with DISP_E_MEMBERNOTFOUND; a missing
    // option is skipped, and its own check above has already failed.
    noZero = noZero && hr == DISP_E_MEMBERNOTFOUND;
  }
  Check("no member answers dispatch id 0", noZero);

  // FindHTMLForm by name without its argument continues the walk.
  Var more;
  // No arguments means NewData is left out; the lower-case name also tests that lookup ignores
  // case.
  const HRESULT hr = formDispatch->Invoke(IdOf(formDispatch.get(), L"findhtmlform"), IID_NULL, 0,
                                          DISPATCH_METHOD, &none, &more.v, nullptr, nullptr);
  Check("FindHTMLForm without NewData goes on to the next form",
        SUCCEEDED(hr) && V_VT(&more.v) == VT_BOOL && V_BOOL(&more.v) == VARIANT_TRUE, Hex(hr));

  // Errors through the function table: failed status plus IErrorInfo.
  V_I4(&index.v) = 99;
  Var missing;
  const HRESULT bad = elements->Item(index.v, &missing.v);
  // The same status the EXCEPINFO check below expects in its scode.
  CheckHr("Item(99) through the function table", bad, MAKE_HRESULT(1, FACILITY_CONTROL, 9));
  Ptr<IErrorInfo> info;
  Bstr description;
  // Read right after Item, so no other call replaces the thread's error object.
  if (GetErrorInfo(0, info.put()) == S_OK && info) info->GetDescription(&description.b);
  CheckText("IErrorInfo description", description.b, L"Subscript out of range");
  Ptr<ISupportErrorInfo> support;
  form->QueryInterface(IID_ISupportErrorInfo, support.put_void());
  Check("ISupportErrorInfo for _HTMLForm",
        support && support->InterfaceSupportsErrorInfo(IID__HTMLForm) == S_OK);

  // EXCEPINFO from Invoke.
  EXCEPINFO excep{};
  Var ignored;
  // index still holds 99.
  DISPPARAMS badIndex{&index.v, nullptr, 1, 0};
  const HRESULT viaInvoke = elements->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_METHOD,
                                             &badIndex, &ignored.v, &excep, nullptr);
  Check("Invoke reports the error in EXCEPINFO",
        viaInvoke == DISP_E_EXCEPTION && excep.scode == MAKE_HRESULT(1, FACILITY_CONTROL, 9) &&
            excep.bstrDescription &&
            std::wcscmp(excep.bstrDescription, L"Subscript out of range") == 0,
        Hex(viaInvoke) + " scode " + Hex(excep.scode));
  // EXCEPINFO strings belong to the caller.
  SysFreeString(excep.bstrDescription);
  SysFreeString(excep.bstrSource);
  SysFreeString(excep.bstrHelpFile);
}

// The module counts live objects and locks, and each DllCanUnloadNow result depends on what is
// held at that moment, so this must run while nothing else from the module is alive, and the steps
// must keep their order.
void CheckLifetimes(const Module& module) {
  CheckHr("DllCanUnloadNow with nothing alive", module.canUnloadNow(), S_OK);
  // An interface id that names no class.
  GUID foreign = IID__HTMLForm;  // an id that names no class of ours
  Ptr<IClassFactory> none;
  CheckHr("DllGetClassObject for a foreign class",
          module.getClassObject(foreign, IID_IClassFactory, none.put_void()),
          CLASS_E_CLASSNOTAVAILABLE);

  Ptr<IClassFactory> factory;
  CheckHr("DllGetClassObject for HTMLForm",
          module.getClassObject(CLSID_HTMLForm, IID_IClassFactory, factory.put_void()), S_OK);
  if (!factory) return;
  // A lock alone, with no object alive, must hold the module.
  factory->LockServer(TRUE);
  CheckHr("a lock keeps the module", module.canUnloadNow(), S_FALSE);
  factory->LockServer(FALSE);
  CheckHr("lock released", module.canUnloadNow(), S_OK);

  Ptr<_HTMLForm> form;
  CheckHr("CreateInstance", factory->CreateInstance(nullptr, IID__HTMLForm, form.put_void()), S_OK);
  // Releasing the factory here leaves the form as the only thing keeping the module.
  factory.reset();
  if (!form) return;
  CheckHr("a live form keeps the module", module.canUnloadNow(), S_FALSE);
  CheckDispatch(form.get());

  Var data;
  V_VT(&data.v) = VT_BSTR;
  V_BSTR(&data.v) = SysAllocString(kPage);
  VARIANT_BOOL found = 0;
  form->FindHTMLForm(&data.v, &found);
  Ptr<Collection> elements;
  form->get_FormElements(elements.put());
  Var element, index;
  V_VT(&index.v) = VT_I4;
  V_I4(&index.v) = 1;
  elements->Item(index.v, &element.v);
  Ptr<IUnknown> enumerator;
  elements->get__NewEnum(enumerator.put());
  elements.reset();
  form.reset();
  // The form and its collection are gone, but the element in the Var and the enumerator are still
  // held, and each must keep the module loaded.
  CheckHr("an element kept after its form is released", module.canUnloadNow(), S_FALSE);
  VariantClear(&element.v);
  // The enumerator alone must still count.
  CheckHr("an enumerator keeps the module", module.canUnloadNow(), S_FALSE);
  enumerator.reset();
  CheckHr("everything released", module.canUnloadNow(), S_OK);
}

// --- Interfaces refused ----------------------------------------------------

struct NamedIid {
  const char* name;
  const IID* iid;
};

// Interfaces a client may ask any of the objects for: those of the other
// classes, common ones none of them implements, and a class id, which names
// no interface at all.
const NamedIid kAskedFor[] = {
    {"IDispatch", &IID_IDispatch},
    {"ISupportErrorInfo", &IID_ISupportErrorInfo},
    {"IPelmetObject", &IID_IPelmetObject},
    {"_HTMLForm", &IID__HTMLForm},
    {"HTMLFormElement", &IID_HTMLFormElement},
    {"OptVal", &IID_OptVal},
    {"Collection", &IID_Collection},
    {"IEnumVARIANT", &IID_IEnumVARIANT},
    {"IClassFactory", &IID_IClassFactory},
    {"IClassFactory2", &IID_IClassFactory2},
    {"IPersist", &IID_IPersist},
    {"IMarshal", &IID_IMarshal},
    {"IProvideClassInfo", &IID_IProvideClassInfo},
    {"IConnectionPointContainer", &IID_IConnectionPointContainer},
    {"CLSID HTMLForm", &CLSID_HTMLForm},
};

// Asks `object` for every interface of kAskedFor: those in `own` must be
// given, every other one refused with E_NOINTERFACE and a null pointer.
void CheckInterfaces(const char* label, IUnknown* object, std::vector<const IID*> own) {
  // Taken by value, so IUnknown is added only to this call's list; every object must give it.
  own.push_back(&IID_IUnknown);
  std::string given, refused;
  for (const NamedIid& asked : kAskedFor) {
    const bool isOwn = std::find_if(own.begin(), own.end(), [&](const IID* iid) {
                         return IsEqualIID(*iid, *asked.iid);
                       }) != own.end();
    int marker = 0;
    // out starts at a non-null address, so a refusal that leaves it untouched is caught as
    // "pointer set".
    void* out = &marker;  // must be cleared on refusal
    const HRESULT hr = object->QueryInterface(*asked.iid, &out);
    Ptr<IUnknown> held;
    // A given pointer is adopted and released at the end of the pass, which the later
    // DllCanUnloadNow check in wmain relies on.
    if (SUCCEEDED(hr) && out) *held.put() = static_cast<IUnknown*>(out);
    // Own interfaces must come with S_OK and a pointer; any other success code fails.
    if (isOwn && !(hr == S_OK && out)) given += std::string(" ") + asked.name + " " + Hex(hr);
    if (!isOwn && !(hr == E_NOINTERFACE && !out))
      refused += std::string(" ") + asked.name + " " + Hex(hr) + (out ? " (pointer set)" : "");
  }
  Check((std::string(label) + ": its own interfaces are given").c_str(), given.empty(), given);
  Check((std::string(label) + ": any other interface gives E_NOINTERFACE").c_str(),
        refused.empty(), refused);
}

void CheckRefusedInterfaces(const Module& module) {
  Ptr<IClassFactory> factory;
  module.getClassObject(CLSID_HTMLForm, IID_IClassFactory, factory.put_void());
  Check("class factory to ask for interfaces", static_cast<bool>(factory));
  if (!factory) return;
  CheckInterfaces("class factory", factory.get(), {&IID_IClassFactory});

  Ptr<_HTMLForm> form;
  factory->CreateInstance(nullptr, IID__HTMLForm, form.put_void());
  factory.reset();
  Check("form to ask for interfaces", static_cast<bool>(form));
  if (!form) return;
  // Form, element, option and collection each also give these three; the factory and the
  // enumerator give only their own interface.
  const std::vector<const IID*> peer = {&IID_IDispatch, &IID_ISupportErrorInfo,
                                        &IID_IPelmetObject};
  // Builds one object's expected list: the three shared interfaces plus its own.
  auto withPeer = [&](const IID* iid) {
    std::vector<const IID*> own = peer;
    own.push_back(iid);
    return own;
  };
  CheckInterfaces("form", form.get(), withPeer(&IID__HTMLForm));

  Var data;
  V_VT(&data.v) = VT_BSTR;
  V_BSTR(&data.v) = SysAllocString(kPage);
  VARIANT_BOOL found = 0;
  form->FindHTMLForm(&data.v, &found);
  Ptr<Collection> elements;
  form->get_FormElements(elements.put());
  Var input, list, index;
  V_VT(&index.v) = VT_I4;
  V_I4(&index.v) = 1;
  // Each step runs only when the one before produced something, so a failure shows in the summary
  // check below instead of a crash.
  if (elements) elements->Item(index.v, &input.v);
  V_I4(&index.v) = 2;
  if (elements) elements->Item(index.v, &list.v);
  Ptr<HTMLFormElement> select;
  if (V_VT(&list.v) == VT_DISPATCH)
    V_DISPATCH(&list.v)->QueryInterface(IID_HTMLFormElement, select.put_void());
  Ptr<Collection> options;
  if (select) select->get_Options(options.put());
  Var option;
  V_I4(&index.v) = 1;
  if (options) options->Item(index.v, &option.v);
  Ptr<IUnknown> enumerator;
  if (elements) elements->get__NewEnum(enumerator.put());
  Check("element, option, collection and enumerator to ask for interfaces",
        V_VT(&input.v) == VT_DISPATCH && V_VT(&option.v) == VT_DISPATCH && elements && enumerator);
  if (V_VT(&input.v) == VT_DISPATCH)
    CheckInterfaces("element", V_DISPATCH(&input.v), withPeer(&IID_HTMLFormElement));
  if (V_VT(&option.v) == VT_DISPATCH)
    CheckInterfaces("option", V_DISPATCH(&option.v), withPeer(&IID_OptVal));
  if (elements) CheckInterfaces("collection", elements.get(), withPeer(&IID_Collection));
  if (enumerator) CheckInterfaces("enumerator", enumerator.get(), {&IID_IEnumVARIANT});
}

// --- Version resource -------------------------------------------------------

// The project's version as CMake has it ("4.0.0.4"), read here apart from the
// build's own reading of it: four numbers, those left out 0.
struct Version {
  unsigned number[4] = {};
  // Numbers the text lacks stay 0 from the initialiser, e.g. "4.1" reads as 4.1.0.0.
  Version() { std::sscanf(PELMET_VERSION, "%u.%u.%u.%u", &number[0], &number[1], &number[2], &number[3]); }
  // "4.00.0004" for 4.0.0.4: major, two-digit minor, four-digit build.
  std::wstring Text() const {
    wchar_t text[32];
    std::swprintf(text, 32, L"%u.%02u.%04u", number[0], number[1], number[3]);
    return text;
  }
};

void CheckVersion(const std::wstring& dll) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(dll.c_str(), &handle);
  // The size is 0 when the module has no version resource, which ends the check after reporting.
  std::vector<BYTE> data(size);
  Check("version resource present", size > 0 && GetFileVersionInfoW(dll.c_str(), 0, size, data.data()));
  if (size == 0) return;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length);
  const Version version;
  const DWORD high = MAKELONG(version.number[1], version.number[0]);
  const DWORD low = MAKELONG(version.number[3], version.number[2]);
  Check("file and product version are the project's",
        fixed && fixed->dwFileVersionMS == high && fixed->dwFileVersionLS == low &&
            fixed->dwProductVersionMS == high && fixed->dwProductVersionLS == low);
  Check("dynamic-link library for 32-bit Windows",
        fixed && fixed->dwFileType == VFT_DLL && fixed->dwFileOS == VOS__WINDOWS32);
  DWORD* translation = nullptr;
  VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                 &length);
  // The first translation entry holds the language in its low word and the code page in its high
  // word.
  Check("string table 0x0409 / 1200",
        translation && length >= 4 && LOWORD(*translation) == 0x0409 && HIWORD(*translation) == 1200);
  const std::wstring versionText = version.Text();
  const struct {
    const wchar_t* key;
    const wchar_t* value;
  } strings[] = {{L"FileVersion", versionText.c_str()},
                 {L"ProductVersion", versionText.c_str()},
                 {L"InternalName", L"Pelmet"},
                 {L"OriginalFilename", L"Pelmet.dll"},
                 {L"OLESelfRegister", L""}};
  for (const auto& s : strings) {
    wchar_t* value = nullptr;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + s.key;
    const BOOL ok = VerQueryValueW(data.data(), path.c_str(), reinterpret_cast<void**>(&value), &length);
    // A failed lookup passes null, so a missing string fails even where an empty one is expected,
    // as for OLESelfRegister.
    CheckText(("version string " + Printable(s.key)).c_str(), ok ? value : nullptr, s.value);
  }
}

// --- Registration -----------------------------------------------------------

std::wstring RegistryText(const std::wstring& key, const wchar_t* value) {
  // size is in bytes; the value must be a string, and any other type, an absent value or a failed
  // read gives "<missing>".
  wchar_t text[1024] = {};
  DWORD size = sizeof text;
  if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), value, RRF_RT_REG_SZ, nullptr, text, &size) !=
      ERROR_SUCCESS)
    return L"<missing>";
  return text;
}

// Reads the registration, then unregisters, checks that ProgID, class key and type library are
// gone and that a second unregistration still succeeds, and ends by registering again, so the DLL
// stays registered for other clients.
void CheckRegistration(const Module& module, const std::wstring& dll) {
  CLSID clsid{};
  CheckHr("Pelmet.HTMLForm resolves", CLSIDFromProgID(L"Pelmet.HTMLForm", &clsid), S_OK);
  Check("... to the HTMLForm class", IsEqualGUID(clsid, CLSID_HTMLForm));
  LPOLESTR progId = nullptr;
  ProgIDFromCLSID(CLSID_HTMLForm, &progId);
  CheckText("class names its ProgID", progId, L"Pelmet.HTMLForm");
  CoTaskMemFree(progId);
  wchar_t clsidText[40];
  StringFromGUID2(CLSID_HTMLForm, clsidText, 40);
  const std::wstring classKey = std::wstring(L"CLSID\\") + clsidText;
  // A null value name reads the key's default value, which is compared without case against the
  // full path wmain built.
  const std::wstring server = RegistryText(classKey + L"\\InprocServer32", nullptr);
  Check("InprocServer32 is this module", _wcsicmp(server.c_str(), dll.c_str()) == 0,
        Printable(server));
  CheckText("threading model", RegistryText(classKey + L"\\InprocServer32", L"ThreadingModel").c_str(),
            L"Apartment");
  Ptr<ITypeLib> registered;
  CheckHr("public type library registered", LoadRegTypeLib(LIBID_Pelmet, 1, 0, 0x0409, registered.put()),
          S_OK);
  Ptr<IDispatch> created;
  CheckHr("CoCreateInstance by class",
          CoCreateInstance(CLSID_HTMLForm, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                           created.put_void()),
          S_OK);
  created.reset();

  CheckHr("DllUnregisterServer", module.unregisterServer(), S_OK);
  CheckHr("ProgID gone", CLSIDFromProgID(L"Pelmet.HTMLForm", &clsid), CO_E_CLASSSTRING);
  HKEY key = nullptr;
  Check("class key gone", RegOpenKeyExW(HKEY_CLASSES_ROOT, classKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS);
  if (key) RegCloseKey(key);
  registered.reset();
  Check("type library no longer registered",
        FAILED(LoadRegTypeLib(LIBID_Pelmet, 1, 0, 0x0409, registered.put())));
  CheckHr("DllUnregisterServer a second time", module.unregisterServer(), S_OK);
  // Restores the registration the checks above removed.
  CheckHr("DllRegisterServer again", module.registerServer(), S_OK);
  CheckHr("ProgID back", CLSIDFromProgID(L"Pelmet.HTMLForm", &clsid), S_OK);
}

}  // namespace

// void (*)() is the agreed neutral function type between FARPROC and the real one.
template <class F>
F Proc(HMODULE module, const char* name) {
  // Null when the export is missing; wmain checks all four together.
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// Runs the checks in order: type libraries and version from the file, lifetimes and interfaces
// through the loaded module, then registration, which unregisters and registers again and so comes
// last.
int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::printf("usage: pelmet_dll_client <path of Pelmet.dll>\n");
    return 2;
  }
  wchar_t full[MAX_PATH];
  // A full path, so the module loaded and the InprocServer32 value compare as the same text.
  GetFullPathNameW(argv[1], MAX_PATH, full, nullptr);
  const std::wstring dll = full;
  // Joins a single-threaded apartment.
  CoInitialize(nullptr);
  {
    Module module;
    module.handle = LoadLibraryW(dll.c_str());
    Check("module loads", module.handle != nullptr);
    if (module.handle) {
      module.getClassObject =
          Proc<GetClassObjectFn>(module.handle, "DllGetClassObject");
      module.canUnloadNow =
          Proc<PlainFn>(module.handle, "DllCanUnloadNow");
      module.registerServer =
          Proc<PlainFn>(module.handle, "DllRegisterServer");
      module.unregisterServer =
          Proc<PlainFn>(module.handle, "DllUnregisterServer");
      Check("four entry points by plain name", module.getClassObject && module.canUnloadNow &&
                                                   module.registerServer && module.unregisterServer);
      CheckTypeLibraries(dll);
      CheckVersion(dll);
      // The lifetime and interface checks need both of these entry points; the registration checks
      // need the other two.
      if (module.getClassObject && module.canUnloadNow) {
        CheckLifetimes(module);
        CheckRefusedInterfaces(module);
        // A refused or answered QueryInterface leaves no reference behind.
        CheckHr("nothing alive after the interface checks", module.canUnloadNow(), S_OK);
      }
      if (module.unregisterServer && module.registerServer) CheckRegistration(module, dll);
    }
  }
  CoUninitialize();
  return checking::Report("client");
}
