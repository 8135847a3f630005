// IDispatch for the dual interfaces, forwarded to the cached ITypeInfo.
// What a call needs to know about an interface's members, and names asked
// for by script hosts, come from a table built once per interface
// (com/dispatch_table.hpp).
//
// Before forwarding, calls are brought into the shape type-library-driven
// invocation accepts from script hosts:
//  - by-reference VARIANT arguments are replaced by the values they point to
//    (VBScript passes every variable by reference); strings are handed on
//    where they lie, never copied, however large;
//  - a by-reference put (VBScript's Set) of an object-valued property becomes
//    the property put, since the interfaces declare no putref entries;
//  - a property get called as a method (JScript's Enumerator asks for
//    _NewEnum that way) is answered as the get;
//  - a get of a property without parameters that is called with arguments
//    (form.FormElements(1)) gets the property and passes the arguments on to
//    the default member of the object it returned.
#pragma once

#include <windows.h>
#include <oaidl.h>

namespace pelmet::dll {

HRESULT DispatchGetTypeInfo(REFIID iid, UINT index, ITypeInfo** out) noexcept;

HRESULT DispatchGetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, DISPID* ids) noexcept;

HRESULT DispatchInvoke(REFIID iid, void* dual, DISPID id, WORD flags, DISPPARAMS* params,
                       VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr) noexcept;

}  // namespace pelmet::dll
