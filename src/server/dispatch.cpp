#include "dispatch.hpp"

#include <vector>

#include "com_ptr.hpp"
#include "errors.hpp"
#include "module.hpp"

namespace pelmet::server {

namespace {

// The function descriptions that share one dispatch id.
class Members {
 public:
  Members(ITypeInfo* info, DISPID id) : info_(info) {
    TYPEATTR* attr = nullptr;
    if (FAILED(info->GetTypeAttr(&attr))) return;
    const WORD count = attr->cFuncs;
    info->ReleaseTypeAttr(attr);
    for (WORD i = 0; i < count; ++i) {
      FUNCDESC* desc = nullptr;
      if (FAILED(info->GetFuncDesc(i, &desc))) continue;
      if (desc->memid == id) {
        found_.push_back(desc);
      } else {
        info->ReleaseFuncDesc(desc);
      }
    }
  }
  Members(const Members&) = delete;
  Members& operator=(const Members&) = delete;
  ~Members() {
    for (FUNCDESC* desc : found_) info_->ReleaseFuncDesc(desc);
  }

  const FUNCDESC* Find(INVOKEKIND kind) const noexcept {
    for (const FUNCDESC* desc : found_)
      if (desc->invkind == kind) return desc;
    return nullptr;
  }

 private:
  ITypeInfo* info_;
  std::vector<FUNCDESC*> found_;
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

// Values of the arguments, with every by-reference VARIANT dereferenced.
class ArgumentValues {
 public:
  explicit ArgumentValues(const DISPPARAMS& params) : values_(params.cArgs) {
    for (UINT i = 0; i < params.cArgs; ++i) {
      const HRESULT hr = VariantCopyInd(values_[i].get(), &params.rgvarg[i]);
      if (FAILED(hr)) failed_ = hr;
    }
    plain_.reserve(values_.size());
    for (auto& value : values_) plain_.push_back(*value.get());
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
  return Guarded(iid, [&] {
    *out = TypeInfoOf(iid);
    (*out)->AddRef();
  });
}

HRESULT DispatchGetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, DISPID* ids) noexcept {
  ITypeInfo* info = nullptr;
  const HRESULT hr = Guarded(iid, [&] { info = TypeInfoOf(iid); });
  if (FAILED(hr)) return hr;
  return info->GetIDsOfNames(names, count, ids);
}

HRESULT DispatchInvoke(REFIID iid, void* dual, DISPID id, WORD flags, DISPPARAMS* params,
                       VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr) noexcept {
  if (!params) return E_INVALIDARG;
  HRESULT hr = S_OK;
  ITypeInfo* info = nullptr;
  hr = Guarded(iid, [&] { info = TypeInfoOf(iid); });
  if (FAILED(hr)) return hr;
  try {
    const Members members(info, id);
    flags = NormaliseFlags(members, flags);
    const FUNCDESC* get = members.Find(INVOKE_PROPERTYGET);
    if ((flags & DISPATCH_PROPERTYGET) && get && DeclaredArguments(*get) == 0 &&
        params->cArgs > 0 && params->cNamedArgs == 0) {
      return InvokeDefaultMember(info, dual, id, flags, params, result, excepInfo, argErr);
    }
    ArgumentValues values(*params);
    if (FAILED(values.Status())) return values.Status();
    hr = info->Invoke(dual, id, flags, values.Params(), result, excepInfo, argErr);
    CompleteExcepInfo(hr, excepInfo);
    return hr;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace pelmet::server
