// IEnumVARIANT over a collection, for For Each and JScript's Enumerator.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include "com/com_ptr.hpp"
#include "pelmet/collection.hpp"

namespace pelmet::dll {

// A new enumerator at the first member.
ComPtr<IUnknown> NewEnumerator(Collection& collection);

}  // namespace pelmet::dll
