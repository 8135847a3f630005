#include "com/dispatch.hpp"

#include <vector>

#include "com/com_ptr.hpp"
#include "com/conversions.hpp"
#include "com/dispatch_table.hpp"
#include "com/errors.hpp"
#include "com/type_info.hpp"

namespace pelmet::dll {

namespace {

// The entries of the shared table that carry one dispatch id.
class Members {
 public:
  Members(const DispatchTable& table, DISPID id) noexcept : table_(table), id_(id) {}
  const MemberEntry* Find(INVOKEKIND kind) const noexcept { return table_.Find(id_, kind); }

 private:
  const DispatchTable& table_;
  DISPID id_;
};

WORD NormaliseFlags(const Members& members, WORD flags) noexcept {
  if ((flags & DISPATCH_PROPERTYPUTREF) && !members.Find(INVOKE_PROPERTYPUTREF)) {
    const MemberEntry* put = members.Find(INVOKE_PROPERTYPUT);
    if (put && put->takesObject) flags = (flags & ~DISPATCH_PROPERTYPUTREF) | DISPATCH_PROPERTYPUT;
  }
  if ((flags & DISPATCH_METHOD) && !members.Find(INVOKE_FUNC) && members.Find(INVOKE_PROPERTYGET))
    flags |= DISPATCH_PROPERTYGET;
  return flags;
}

// The entry a call with these flags reaches, or null when none does.
const MemberEntry* Target(const Members& members, WORD flags) noexcept {
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    const MemberEntry* put = members.Find(INVOKE_PROPERTYPUT);
    return put ? put : members.Find(INVOKE_PROPERTYPUTREF);
  }
  const MemberEntry* method = (flags & DISPATCH_METHOD) ? members.Find(INVOKE_FUNC) : nullptr;
  if (method) return method;
  return (flags & DISPATCH_PROPERTYGET) ? members.Find(INVOKE_PROPERTYGET) : nullptr;
}

// The argument shape the type information itself does not check: more
// arguments than the entry declares, and names that are no parameter of it.
HRESULT CheckArgumentShape(const MemberEntry& target, const DISPPARAMS& params, UINT* argErr) noexcept {
  const int declared = target.declared;
  if (params.cArgs > static_cast<UINT>(declared)) return DISP_E_BADPARAMCOUNT;
  if (params.cNamedArgs > params.cArgs || (params.cNamedArgs > 0 && !params.rgdispidNamedArgs))
    return E_INVALIDARG;
  const bool put = target.kind & (INVOKE_PROPERTYPUT | INVOKE_PROPERTYPUTREF);
  for (UINT i = 0; i < params.cNamedArgs; ++i) {
    const DISPID name = params.rgdispidNamedArgs[i];
    const bool known = put ? name == DISPID_PROPERTYPUT : name >= 0 && name < declared;
    if (!known) {
      if (argErr) *argErr = i;
      return DISP_E_PARAMNOTFOUND;
    }
  }
  return S_OK;
}

bool IsArgumentError(HRESULT hr) noexcept {
  return hr == DISP_E_TYPEMISMATCH || hr == DISP_E_OVERFLOW || hr == DISP_E_PARAMNOTFOUND;
}

// The parameter of `target` that argument `i` (an index into rgvarg) binds to.
int ParameterOf(const MemberEntry& target, const DISPPARAMS& params, UINT i) noexcept {
  if (i < params.cNamedArgs) {
    const DISPID name = params.rgdispidNamedArgs[i];
    return name == DISPID_PROPERTYPUT ? target.declared - 1 : name;
  }
  return static_cast<int>(params.cArgs - 1 - i);
}

// VARIANTs cleared on the way out. Each holds a reference (clearing it
// frees nothing) or a copy made here, which the type information may have
// replaced with a converted value of its own after the call.
class ShownVariants {
 public:
  explicit ShownVariants(std::size_t count) : values_(count) {
    for (VARIANT& value : values_) VariantInit(&value);
  }
  ShownVariants(const ShownVariants&) = delete;
  ShownVariants& operator=(const ShownVariants&) = delete;
  ~ShownVariants() {
    for (VARIANT& value : values_) VariantClear(&value);
  }
  VARIANT& operator[](std::size_t i) noexcept { return values_[i]; }
  VARIANT* data() noexcept { return values_.empty() ? nullptr : values_.data(); }

 private:
  std::vector<VARIANT> values_;
};

// The arguments as the type information gets them: every by-reference
// VARIANT dereferenced, strings never copied.
//  - A string for a BSTR* parameter is handed over by reference to where it
//    lies, so the type information neither copies it in nor back.
//  - A VARIANT* parameter gets a reference to the VARIANT that holds the
//    value: the caller's own when it holds a string or a reference to one,
//    else a dereferenced copy owned here. Handed a plain value, the type
//    information would make a copy of its own for the callee and never free it.
//  - Anything else is a dereferenced copy owned here, converted by the type
//    information as before.
// The callees only read their by-reference parameters.
class ArgumentValues {
 public:
  ArgumentValues(const DISPPARAMS& params, const MemberEntry* target)
      : values_(params.cArgs), shown_(params.cArgs) {
    for (UINT i = 0; i < params.cArgs; ++i) {
      VARIANT& given = params.rgvarg[i];
      VARIANT& shown = shown_[i];
      const ParameterKind kind =
          target ? target->KindOf(ParameterOf(*target, params, i)) : ParameterKind::kOther;
      BSTR* const text = StringSlotOf(given);
      if (kind == ParameterKind::kTextReference && text) {
        shown.vt = VT_BYREF | VT_BSTR;
        shown.pbstrVal = text;
      } else if (kind == ParameterKind::kVariantReference) {
        VARIANT* value = given.vt == (VT_BYREF | VT_VARIANT) ? given.pvarVal : &given;
        if (!text) {
          value = values_[i].get();
          Keep(VariantCopyInd(value, &given));
        }
        shown.vt = VT_BYREF | VT_VARIANT;
        shown.pvarVal = value;
      } else {
        Keep(VariantCopyInd(&shown, &given));
      }
    }
    params_ = params;
    params_.rgvarg = shown_.data();
  }
  HRESULT Status() const noexcept { return failed_; }
  DISPPARAMS* Params() noexcept { return &params_; }

 private:
  void Keep(HRESULT hr) noexcept {
    if (FAILED(hr)) failed_ = hr;
  }

  std::vector<Variant> values_;  // dereferenced values behind VARIANT* parameters
  ShownVariants shown_;
  DISPPARAMS params_{};
  HRESULT failed_ = S_OK;
};

// Fills EXCEPINFO from IErrorInfo when the type information left it empty.
void CompleteExcepInfo(HRESULT hr, EXCEPINFO* excepInfo) noexcept {
  if (hr != DISP_E_EXCEPTION || !excepInfo || excepInfo->bstrDescription) return;
  ComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, info.put()) != S_OK || !info) return;
  info->GetDescription(&excepInfo->bstrDescription);
  if (!excepInfo->bstrSource) info->GetSource(&excepInfo->bstrSource);
}

HRESULT InvokeDefaultMember(ITypeInfo* info, void* dual, DISPID id, WORD flags,
                            DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                            UINT* argErr) {
  DISPPARAMS none{};
  Variant holder;
  HRESULT hr = info->Invoke(dual, id, DISPATCH_PROPERTYGET, &none, holder.get(), excepInfo, argErr);
  CompleteExcepInfo(hr, excepInfo);
  if (FAILED(hr)) return hr;
  if (holder->vt != VT_DISPATCH || !holder->pdispVal) return DISP_E_BADPARAMCOUNT;
  return holder->pdispVal->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, flags, params,
                                  result, excepInfo, argErr);
}

}  // namespace

HRESULT DispatchGetTypeInfo(REFIID iid, UINT index, ITypeInfo** out) noexcept {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (index != 0) return DISP_E_BADINDEX;
  return Guarded(iid, [&] { *out = ComPtr<ITypeInfo>(TypeInfoOf(iid)).detach(); });
}

HRESULT DispatchGetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, DISPID* ids) noexcept {
  // The type information reads every name it is given: refuse null ones here.
  if (!ids || (count > 0 && !names)) return E_POINTER;
  for (UINT i = 0; i < count; ++i) {
    if (!names[i]) {
      for (UINT j = 0; j < count; ++j) ids[j] = DISPID_UNKNOWN;
      return DISP_E_UNKNOWNNAME;
    }
  }
  return Guarded(iid, [&] {
    // Script hosts ask on every call by name; the shared index answers the
    // names it holds, the type information any other.
    if (DispatchTableOf(iid).FindIds(names, count, ids)) return S_OK;
    return TypeInfoOf(iid)->GetIDsOfNames(names, count, ids);
  });
}

HRESULT DispatchInvoke(REFIID iid, void* dual, DISPID id, WORD flags, DISPPARAMS* params,
                       VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr) noexcept {
  if (!params) return E_INVALIDARG;
  return Guarded(iid, [&] {
    const Members members(DispatchTableOf(iid), id);
    ITypeInfo* info = TypeInfoOf(iid);
    flags = NormaliseFlags(members, flags);
    const MemberEntry* get = members.Find(INVOKE_PROPERTYGET);
    if ((flags & DISPATCH_PROPERTYGET) && get && get->declared == 0 &&
        params->cArgs > 0 && params->cNamedArgs == 0) {
      return InvokeDefaultMember(info, dual, id, flags, params, result, excepInfo, argErr);
    }
    const MemberEntry* target = Target(members, flags);
    if (target) {
      const HRESULT shape = CheckArgumentShape(*target, *params, argErr);
      if (FAILED(shape)) return shape;
    }
    ArgumentValues values(*params, target);
    if (FAILED(values.Status())) return values.Status();
    const HRESULT hr = info->Invoke(dual, id, flags, values.Params(), result, excepInfo, argErr);
    // With a single argument an argument error can only be about that one;
    // the type information does not always say so.
    if (argErr && params->cArgs == 1 && IsArgumentError(hr)) *argErr = 0;
    CompleteExcepInfo(hr, excepInfo);
    return hr;
  });
}

}  // namespace pelmet::dll
