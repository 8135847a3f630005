/*
 * Supplies the shared helpers for the hostile tests: VARIANT builders, an Outcome that calls
 * IDispatch::Invoke and keeps its HRESULT, result and EXCEPINFO, and Get, Put and ItemOf shortcuts
 * built on Outcome. When a call fails, these shortcuts record a failed Check and still return
 * something the caller can inspect. FakeObject is a client-side automation object whose members
 * are added by name and can be made to fail or to run an action when invoked. Report uses the name
 * last set by NameReport.
 */
#include "hostile_support.hpp"

#include <cstdio>
#include <utility>

namespace hostile {

namespace {

// Passed to checking::Report. NameReport replaces it.
std::string reportName = "hostile";

// Compares case-insensitively, one char16_t unit at a time after the lengths match, so "url" finds
// a member named "URL".
bool SameName(TextView a, const OLECHAR* b) {
  const Text other(reinterpret_cast<const char16_t*>(b));
  if (a.size() != other.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (towlower(static_cast<wint_t>(a[i])) != towlower(static_cast<wint_t>(other[i]))) return false;
  }
  return true;
}

}  // namespace

// --- Report -------------------------------------------------------------------

void NameReport(std::string name) { reportName = std::move(name); }

int Report() { return checking::Report(reportName); }

// --- Values -----------------------------------------------------------------

Variant Str(TextView text) {
  Variant v;
  v->vt = VT_BSTR;
  // detach hands the string to v instead of leaving it with the temporary Bstr.
  v->bstrVal = Bstr(text).detach();
  return v;
}

Variant I4(LONG value) {
  Variant v;
  v->vt = VT_I4;
  v->lVal = value;
  return v;
}

Variant Missing() {
  Variant v;
  v->vt = VT_ERROR;
  // Automation marks an omitted optional argument this way.
  v->scode = DISP_E_PARAMNOTFOUND;
  return v;
}

Variant Object(IUnknown* object, VARTYPE vt) {
  Variant v;
  v->vt = vt;
  v->punkVal = object;
  // The VARIANT holds its own reference. vt lets callers tag the object as VT_UNKNOWN or
  // VT_DISPATCH.
  if (object) object->AddRef();
  return v;
}

Variant Copy(const VARIANT& value) {
  Variant v;
  // VariantCopy duplicates strings and adds interface references, so v owns its own copy. Its
  // HRESULT is ignored.
  VariantCopy(v.get(), const_cast<VARIANT*>(&value));
  return v;
}

// --- Calls through IDispatch ----------------------------------------------------

Outcome::Outcome(IDispatch* object, DISPID id, WORD flags,
                 std::initializer_list<const VARIANT*> args, std::vector<DISPID> named) {
  std::vector<VARIANT> reversed;  // shallow: the callers' VARIANTs own the values
  // Invoke takes arguments last first, so {a, b} becomes rgvarg [b, a].
  for (auto it = args.end(); it != args.begin();) reversed.push_back(**--it);
  DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(),
                    named.empty() ? nullptr : named.data(), static_cast<UINT>(reversed.size()),
                    static_cast<UINT>(named.size())};
  hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result.get(),
                      excep.get(), &argErr);
}

std::string Outcome::Describe() {
  std::string text = Hex(hr);
  // Only DISP_E_EXCEPTION fills EXCEPINFO, so scode and description are added only then.
  if (hr == DISP_E_EXCEPTION) {
    text += " scode " + Hex(excep.get()->scode);
    if (excep.get()->bstrDescription)
      text += " \"" + Printable(pelmet::dll::ToText(excep.get()->bstrDescription)) + "\"";
  }
  return text;
}

Variant Get(IDispatch* object, DISPID id) {
  Outcome call(object, id, DISPATCH_PROPERTYGET, {});
  // The empty result is still returned, so the test can continue after the recorded failure.
  if (FAILED(call.hr)) Check("get of " + Hex(id), false, call.Describe());
  return std::move(call.result);
}

void Put(IDispatch* object, DISPID id, const VARIANT& value) {
  // IDispatch requires a property put's value to be named DISPID_PROPERTYPUT.
  Outcome call(object, id, DISPATCH_PROPERTYPUT, {&value}, {DISPID_PROPERTYPUT});
  if (FAILED(call.hr)) Check("put of " + Hex(id), false, call.Describe());
}

Text GetText(IDispatch* object, DISPID id) {
  Variant value = Get(object, id);
  // A non-string result becomes a marker, so comparisons with expected text fail instead of
  // reading a wrong field.
  if (value->vt != VT_BSTR) return u"<not text>";
  return pelmet::dll::ToText(value->bstrVal);
}

ComPtr<IDispatch> ItemOf(IDispatch* collection, LONG position) {
  Variant index = I4(position);
  // Item is the collection's default member, allowed here as a method or a property get.
  Outcome call(collection, DISPID_VALUE, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {index.get()});
  if (call.result->vt != VT_DISPATCH) {
    Check("Item(" + std::to_string(position) + ")", false, call.Describe());
    return nullptr;
  }
  return ComPtr<IDispatch>(call.result->pdispVal);
}

Text ErrorInfoDescription() {
  ComPtr<IErrorInfo> info;
  // GetErrorInfo returns S_FALSE when no error object is set, hence the S_OK test as well as the
  // null test.
  if (GetErrorInfo(0, info.put()) != S_OK || !info) return u"<no IErrorInfo>";
  BSTR description = nullptr;
  info->GetDescription(&description);
  Text text = pelmet::dll::ToText(description);
  // The caller frees the BSTR that GetDescription returns.
  SysFreeString(description);
  return text;
}

// --- A client's automation object ------------------------------------------------

ComPtr<FakeObject> FakeObject::Make() { return ComPtr<FakeObject>(new FakeObject()); }

// Appends a member with an empty value, S_OK and no action when the name is new, so With, Failing
// and OnCall can be chained on one name in any order. The order of first mention fixes each
// DISPID.
FakeObject::Member& FakeObject::Find(const Text& name) {
  for (Member& m : members_)
    if (m.name == name) return m;
  members_.push_back(Member{name, {}, S_OK, {}});
  return members_.back();
}

FakeObject& FakeObject::With(Text name, Variant value) {
  VariantCopy(Find(name).value.put(), value.get());
  return *this;
}

FakeObject& FakeObject::Failing(Text name, HRESULT status) {
  Find(name).status = status;
  return *this;
}

FakeObject& FakeObject::OnCall(Text name, std::function<void()> action) {
  Find(name).onCall = std::move(action);
  return *this;
}

HRESULT FakeObject::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid != IID_IUnknown && iid != IID_IDispatch) return E_NOINTERFACE;
  *out = static_cast<IDispatch*>(this);
  AddRef();
  return S_OK;
}

ULONG FakeObject::Release() {
  const ULONG left = --refs_;
  // The object deletes itself when its last reference is released.
  if (left == 0) delete this;
  return left;
}

HRESULT FakeObject::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT FakeObject::GetTypeInfo(UINT, LCID, ITypeInfo** out) {
  if (out) *out = nullptr;
  return DISP_E_BADINDEX;
}

HRESULT FakeObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (!names || !ids) return E_POINTER;
  // Every id starts as DISPID_UNKNOWN. Only names[0] is resolved, and any extra parameter names
  // make the result DISP_E_UNKNOWNNAME.
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  if (count == 0) return S_OK;
  for (std::size_t i = 0; i < members_.size(); ++i) {
    // The unnamed member is skipped here. Invoke reaches it only as DISPID_VALUE.
    if (!members_[i].name.empty() && SameName(members_[i].name, names[0])) {
      // The DISPID is the index plus one: With(u"URL").With(u"httpheader") gives 1 and 2.
      ids[0] = static_cast<DISPID>(i + 1);
      return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    }
  }
  return DISP_E_UNKNOWNNAME;
}

HRESULT FakeObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                           VARIANT* result, EXCEPINFO* excep, UINT*) {
  Member* member = nullptr;
  for (std::size_t i = 0; i < members_.size(); ++i) {
    const DISPID own = members_[i].name.empty() ? DISPID_VALUE : static_cast<DISPID>(i + 1);
    if (own == id) member = &members_[i];
  }
  if (!member) return DISP_E_MEMBERNOTFOUND;
  // The action runs before the status test, so it also runs on failing members.
  if (member->onCall) member->onCall();
  if (member->status == DISP_E_EXCEPTION && excep) {
    *excep = EXCEPINFO{};
    excep->scode = ErrorStatus(1001);
    excep->bstrDescription = SysAllocString(L"Stand-in failure");
  }
  if (FAILED(member->status)) return member->status;
  // A put only records "name=text" and leaves the stored value unchanged. For example, putting I4
  // 5 on URL records "URL=5".
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    if (!params || params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    Variant text;
    if (FAILED(VariantChangeType(text.get(), &params->rgvarg[0], 0, VT_BSTR)))
      return DISP_E_TYPEMISMATCH;
    puts_.push_back(member->name + u"=" + pelmet::dll::ToText(text->bstrVal));
    return S_OK;
  }
  // A get or method call returns a copy of the value set by With.
  if (result) return VariantCopy(result, member->value.get());
  return S_OK;
}

// --- The module under test ---------------------------------------------------------

ComPtr<IDispatch> DispatchOf(IUnknown* object) {
  return ComPtr<IUnknown>(object).As<IDispatch>();
}

ComPtr<_HTMLForm> FormOn(TextView page) {
  ComPtr<_HTMLForm> form = NewForm();
  Variant text = Str(page);
  VARIANT_BOOL found = VARIANT_FALSE;
  const HRESULT hr = form->FindHTMLForm(text.get(), &found);
  // The form is returned even on failure. If hr succeeded, Hex(hr) shows a success code and the
  // page simply had no form.
  if (FAILED(hr) || found != VARIANT_TRUE) Check("walk to the first form", false, Hex(hr));
  return form;
}

}  // namespace hostile
