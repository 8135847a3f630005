// IEnumVARIANT over a collection, for For Each and JScript's Enumerator.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include "pelmet/collection.hpp"

namespace pelmet::server {

// A new enumerator at the first member; the caller owns the reference.
IUnknown* NewEnumerator(Collection& collection);

}  // namespace pelmet::server
