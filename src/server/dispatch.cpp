#include "dispatch.hpp"

#include <memory>
#include <utility>
#include <vector>

#include "com_ptr.hpp"
#include "errors.hpp"
#include "module.hpp"

namespace pelmet::server {

namespace {

// Gives descriptions borrowed from a type information back when dropped.
class GiveBack {
 public:
  explicit GiveBack(ITypeInfo* info) noexcept : info_(info) {}
  void operator()(TYPEATTR* attr) const noexcept { info_->ReleaseTypeAttr(attr); }
  void operator()(FUNCDESC* desc) const noexcept { info_->ReleaseFuncDesc(desc); }

 private:
  ITypeInfo* info_;
};
template <class T>
using Borrowed = std::unique_ptr<T, GiveBack>;

// The function descriptions that share one dispatch id.
class Members {
 public:
  Members(ITypeInfo* info, DISPID id) {
    TYPEATTR* attr = nullptr;
    if (FAILED(info->GetTypeAttr(&attr))) return;
    const WORD count = Borrowed<TYPEATTR>(attr, GiveBack(info))->cFuncs;
    for (WORD i = 0; i < count; ++i) {
      FUNCDESC* desc = nullptr;
      if (FAILED(info->GetFuncDesc(i, &desc))) continue;
      Borrowed<FUNCDESC> owned(desc, GiveBack(info));
      if (owned->memid == id) found_.push_back(std::move(owned));
    }
  }

  const FUNCDESC* Find(INVOKEKIND kind) const noexcept {
    for (const Borrowed<FUNCDESC>& desc : found_)
      if (desc->invkind == kind) return desc.get();
    return nullptr;
  }

 private:
  std::vector<Borrowed<FUNCDESC>> found_;
};

// Arguments a caller declared without a retval slot.
int DeclaredArguments(const FUNCDESC& desc) noexcept {
  int count = desc.cParams;
  if (count > 0 && (desc.lprgelemdescParam[count - 1].paramdesc.wParamFlags & PARAMFLAG_FRETVAL))
    --count;
  return count;
}

bool TakesObject(const FUNCDESC& desc) noexcept {
  if (desc.cParams < 1) return false;
  const TYPEDESC* type = &desc.lprgelemdescParam[0].tdesc;
  while (type->vt == VT_PTR) type = type->lptdesc;
  return type->vt == VT_USERDEFINED || type->vt == VT_DISPATCH || type->vt == VT_UNKNOWN;
}

WORD NormaliseFlags(const Members& members, WORD flags) noexcept {
  if ((flags & DISPATCH_PROPERTYPUTREF) && !members.Find(INVOKE_PROPERTYPUTREF)) {
    const FUNCDESC* put = members.Find(INVOKE_PROPERTYPUT);
    if (put && TakesObject(*put)) flags = (flags & ~DISPATCH_PROPERTYPUTREF) | DISPATCH_PROPERTYPUT;
  }
  if ((flags & DISPATCH_METHOD) && !members.Find(INVOKE_FUNC) && members.Find(INVOKE_PROPERTYGET))
    flags |= DISPATCH_PROPERTYGET;
  return flags;
}

// The entry a call with these flags reaches, or null when none does.
const FUNCDESC* Target(const Members& members, WORD flags) noexcept {
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    const FUNCDESC* put = members.Find(INVOKE_PROPERTYPUT);
    return put ? put : members.Find(INVOKE_PROPERTYPUTREF);
  }
  const FUNCDESC* method = (flags & DISPATCH_METHOD) ? members.Find(INVOKE_FUNC) : nullptr;
  if (method) return method;
  return (flags & DISPATCH_PROPERTYGET) ? members.Find(INVOKE_PROPERTYGET) : nullptr;
}

// The argument shape the type information itself does not check: more
// arguments than the entry declares, and names that are no parameter of it.
HRESULT CheckArgumentShape(const FUNCDESC& desc, const DISPPARAMS& params, UINT* argErr) noexcept {
  const int declared = DeclaredArguments(desc);
  if (params.cArgs > static_cast<UINT>(declared)) return DISP_E_BADPARAMCOUNT;
  if (params.cNamedArgs > params.cArgs || (params.cNamedArgs > 0 && !params.rgdispidNamedArgs))
    return E_INVALIDARG;
  const bool put = desc.invkind & (INVOKE_PROPERTYPUT | INVOKE_PROPERTYPUTREF);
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

// The parameter of `desc` that argument `i` (an index into rgvarg) binds to.
int ParameterOf(const FUNCDESC& desc, const DISPPARAMS& params, UINT i) noexcept {
  if (i < params.cNamedArgs) {
    const DISPID name = params.rgdispidNamedArgs[i];
    return name == DISPID_PROPERTYPUT ? DeclaredArguments(desc) - 1 : name;
  }
  return static_cast<int>(params.cArgs - 1 - i);
}

bool IsVariantReference(const FUNCDESC& desc, int parameter) noexcept {
  if (parameter < 0 || parameter >= desc.cParams) return false;
  const TYPEDESC& type = desc.lprgelemdescParam[parameter].tdesc;
  return type.vt == VT_PTR && type.lptdesc->vt == VT_VARIANT;
}

// Values of the arguments, with every by-reference VARIANT dereferenced into
// storage owned here. A VARIANT parameter gets a reference to that storage:
// handed a plain value, the type information would make a copy of its own
// for the callee and never free it.
class ArgumentValues {
 public:
  ArgumentValues(const DISPPARAMS& params, const FUNCDESC* target) : values_(params.cArgs) {
    for (UINT i = 0; i < params.cArgs; ++i) {
      const HRESULT hr = VariantCopyInd(values_[i].get(), &params.rgvarg[i]);
      if (FAILED(hr)) failed_ = hr;
    }
    plain_.reserve(values_.size());
    for (UINT i = 0; i < params.cArgs; ++i) {
      VARIANT shown = *values_[i].get();
      if (target && IsVariantReference(*target, ParameterOf(*target, params, i))) {
        VariantInit(&shown);
        shown.vt = VT_BYREF | VT_VARIANT;
        shown.pvarVal = values_[i].get();
      }
      plain_.push_back(shown);
    }
    params_ = params;
    params_.rgvarg = plain_.empty() ? nullptr : plain_.data();
  }
  HRESULT Status() const noexcept { return failed_; }
  DISPPARAMS* Params() noexcept { return &params_; }

 private:
  std::vector<Variant> values_;  // owns what plain_ shows to the callee
  std::vector<VARIANT> plain_;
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
  return Guarded(iid, [&] { return TypeInfoOf(iid)->GetIDsOfNames(names, count, ids); });
}

HRESULT DispatchInvoke(REFIID iid, void* dual, DISPID id, WORD flags, DISPPARAMS* params,
                       VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr) noexcept {
  if (!params) return E_INVALIDARG;
  return Guarded(iid, [&] {
    ITypeInfo* info = TypeInfoOf(iid);
    const Members members(info, id);
    flags = NormaliseFlags(members, flags);
    const FUNCDESC* get = members.Find(INVOKE_PROPERTYGET);
    if ((flags & DISPATCH_PROPERTYGET) && get && DeclaredArguments(*get) == 0 &&
        params->cArgs > 0 && params->cNamedArgs == 0) {
      return InvokeDefaultMember(info, dual, id, flags, params, result, excepInfo, argErr);
    }
    const FUNCDESC* target = Target(members, flags);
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

}  // namespace pelmet::server
