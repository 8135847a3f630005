// The one place where failures turn into what COM clients see: an HRESULT
// plus IErrorInfo for callers of the function tables (Invoke then copies
// that into EXCEPINFO), and back again for failures of other objects.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <type_traits>

namespace pelmet::dll {

// Failure status of the automation error with this number (FACILITY_CONTROL,
// as script hosts expect for Err.Number).
HRESULT AutomationStatus(int number) noexcept;

// Converts the exception being handled into a status, recording IErrorInfo
// for interface `iid`. Call only inside a catch block.
HRESULT ReportCurrentException(REFIID iid) noexcept;

// Runs `body`, turning any exception into a status. A body that returns an
// HRESULT gives the status when it does not throw; any other body gives S_OK.
// HRESULT is LONG, so a body returning a LONG is read as a status.
template <class F>
HRESULT Guarded(REFIID iid, F&& body) noexcept {
  try {
    if constexpr (std::is_same_v<std::invoke_result_t<F>, HRESULT>) {
      return body();
    } else {
      body();
      return S_OK;
    }
  } catch (...) {
    return ReportCurrentException(iid);
  }
}

// Throws the matching core error (AutomationError, std::bad_alloc) for a
// failed status of a platform call. `excepInfo` adds the description a
// called object reported.
void ThrowIfFailed(HRESULT hr, const EXCEPINFO* excepInfo = nullptr);

// Throws a failed status as it is, for platform calls whose failures have no
// automation meaning (registration); ReportCurrentException returns it unchanged.
void ThrowIfFailedStatus(HRESULT hr);

}  // namespace pelmet::dll
