// Calls by member name on a client's automation object. Script objects are
// IDispatchEx objects, and some hosts answer only IDispatchEx::GetDispID,
// so both ways of finding a name are tried.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include "com/com_ptr.hpp"
#include "pelmet/text.hpp"

namespace pelmet::dll {

// Throws AutomationError 438 when the object has no such member.
Variant GetProperty(IDispatch* object, TextView name);
void PutProperty(IDispatch* object, TextView name, VARIANT& value);

}  // namespace pelmet::dll
