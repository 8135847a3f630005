/*
 * Resolves a member name on a client's IDispatch and invokes it as a property get or put, turning
 * failures into core exceptions through ThrowIfFailed. Find tries GetIDsOfNames first, then
 * IDispatchEx::GetDispID, case-insensitively and then case-sensitively. It keeps the IDispatchEx
 * so that Call uses InvokeEx for ids that came from it.
 */
#include "com/late_bound.hpp"

#include <dispex.h>

#include "com/errors.hpp"
#include "pelmet/error.hpp"

namespace pelmet::dll {

namespace {

struct Member {
  ComPtr<IDispatchEx> ex;  // set when the id came from GetDispID
  DISPID id = DISPID_UNKNOWN;
};

Member Find(IDispatch* object, TextView name) {
  Member member;
  Bstr text(name);
  LPOLESTR names[] = {text.get()};
  if (SUCCEEDED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &member.id)))
    return member;
  if (auto ex = ComPtr<IDispatch>(object).As<IDispatchEx>()) {
    if (SUCCEEDED(ex->GetDispID(text.get(), fdexNameCaseInsensitive, &member.id)) ||
        SUCCEEDED(ex->GetDispID(text.get(), fdexNameCaseSensitive, &member.id))) {
      member.ex = std::move(ex);
      return member;
    }
  }
  throw AutomationError::NoSuchMember();
}

void Call(IDispatch* object, const Member& member, WORD flags, DISPPARAMS& params,
          VARIANT* result) {
  ExcepInfo excepInfo;
  HRESULT hr;
  if (member.ex) {
    hr = member.ex->InvokeEx(member.id, LOCALE_USER_DEFAULT, flags, &params, result, excepInfo.get(),
                             nullptr);
  } else {
    UINT argErr = 0;
    hr = object->Invoke(member.id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result,
                        excepInfo.get(), &argErr);
  }
  ThrowIfFailed(hr, excepInfo.get());
}

}  // namespace

Variant GetProperty(IDispatch* object, TextView name) {
  const Member member = Find(object, name);
  DISPPARAMS none{};
  Variant result;
  // A property get passes no arguments, so the DISPPARAMS is all zero.
  Call(object, member, DISPATCH_PROPERTYGET, none, result.get());
  return result;
}

void PutProperty(IDispatch* object, TextView name, VARIANT& value) {
  const Member member = Find(object, name);
  // A property put must name its single argument DISPID_PROPERTYPUT, hence one argument and one
  // named argument below.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&value, &named, 1, 1};
  Call(object, member, DISPATCH_PROPERTYPUT, params, nullptr);
}

}  // namespace pelmet::dll
