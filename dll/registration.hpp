// Pelmet.dll's own registration, for DllRegisterServer and
// DllUnregisterServer: each creatable class's keys (CLSID, InprocServer32,
// ProgID) and its type library, filed under the neutral locale.
#pragma once

#include <windows.h>

namespace pelmet::dll {

// Registers every class; stops at the first failure and returns it.
HRESULT RegisterServer() noexcept;

// Unregisters every class, each tried even when another fails; returns the
// first failure. What is not registered counts as removed.
HRESULT UnregisterServer() noexcept;

}  // namespace pelmet::dll
