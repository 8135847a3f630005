/*
 * Converts between core exceptions and COM statuses in both directions. ReportCurrentException
 * rethrows the active exception and maps it to an HRESULT, recording IErrorInfo only for
 * AutomationError. ThrowIfFailed maps a failed HRESULT, together with any EXCEPINFO a called
 * object filled in, back into AutomationError, std::bad_alloc or StatusError. StatusError carries
 * statuses that have no automation number, so ReportCurrentException can return them unchanged.
 */
#include "com/errors.hpp"

#include <new>
#include <string>

#include "com/com_ptr.hpp"
#include "pelmet/error.hpp"

namespace pelmet::dll {

namespace {

// A failure status that has no automation number of its own.
class StatusError : public std::exception {
 public:
  explicit StatusError(HRESULT hr) noexcept : hr_(hr) {}
  HRESULT Status() const noexcept { return hr_; }
  const char* what() const noexcept override { return "COM failure"; }

 private:
  HRESULT hr_;
};

std::u16string Widen(const char* text) {
  std::u16string out;
  for (; *text; ++text) out.push_back(static_cast<unsigned char>(*text));  // descriptions are ASCII
  return out;
}

std::string Narrow(BSTR text) {
  std::string out;
  // Each character at or above 0x80 becomes '?', so a description "café" reaches AutomationError
  // as "caf?".
  for (const char16_t c : ToText(text)) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

// If CreateErrorInfo or the IErrorInfo query fails, no error info is set, but hr is still returned
// unchanged.
HRESULT SetErrorInfoFor(REFIID iid, HRESULT hr, const char* description) noexcept {
  try {
    ComPtr<ICreateErrorInfo> create;
    if (FAILED(CreateErrorInfo(create.put()))) return hr;
    const Bstr text(Widen(description));
    const Bstr source(u"Pelmet");
    create->SetGUID(iid);
    create->SetDescription(text.get());
    create->SetSource(source.get());
    if (const auto info = create.As<IErrorInfo>()) SetErrorInfo(0, info.get());
  } catch (...) {
    // Out of memory while describing: the status alone still reaches the client.
  }
  return hr;
}

}  // namespace

HRESULT AutomationStatus(int number) noexcept {
  // Only the low 16 bits of number are kept, so 438 gives 0x800A01B6.
  return MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, number & 0xFFFF);
}

HRESULT ReportCurrentException(REFIID iid) noexcept {
  try {
    // Rethrowing the active exception lets the catch clauses below sort it by type.
    throw;
  } catch (const AutomationError& e) {
    return SetErrorInfoFor(iid, AutomationStatus(e.Number()), e.what());
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (const StatusError& e) {
    return e.Status();
  } catch (...) {
    return E_UNEXPECTED;
  }
}

void ThrowIfFailedStatus(HRESULT hr) {
  if (FAILED(hr)) throw StatusError(hr);
}

void ThrowIfFailed(HRESULT hr, const EXCEPINFO* excepInfo) {
  if (SUCCEEDED(hr)) return;
  if (hr == DISP_E_EXCEPTION && excepInfo) {
    HRESULT reported = excepInfo->scode;
    // An EXCEPINFO that gives only wCode is turned into an automation status, so wCode 13 becomes
    // 0x800A000D.
    if (reported == 0 && excepInfo->wCode) reported = AutomationStatus(excepInfo->wCode);
    // Only a control-facility status that comes with a description keeps the called object's own
    // text. Any other reported failure replaces hr and falls through to the switch.
    if (HRESULT_FACILITY(reported) == FACILITY_CONTROL && excepInfo->bstrDescription)
      throw AutomationError(HRESULT_CODE(reported), Narrow(excepInfo->bstrDescription).c_str());
    if (FAILED(reported)) hr = reported;
  }
  switch (hr) {
    case E_OUTOFMEMORY:
      throw std::bad_alloc();
    case DISP_E_OVERFLOW:
      throw AutomationError::Overflow();
    case DISP_E_TYPEMISMATCH:
    case E_NOINTERFACE:
      throw AutomationError::TypeMismatch();
    case DISP_E_MEMBERNOTFOUND:
    case DISP_E_UNKNOWNNAME:
      throw AutomationError::NoSuchMember();
    case DISP_E_BADINDEX:
      throw AutomationError::SubscriptOutOfRange();
    case DISP_E_PARAMNOTFOUND:
    case DISP_E_BADPARAMCOUNT:
    case E_INVALIDARG:
      throw AutomationError::InvalidProcedureCall();
    default:
      // Control-facility codes not listed above become an AutomationError with a generic
      // description.
      if (HRESULT_FACILITY(hr) == FACILITY_CONTROL) {
        throw AutomationError(HRESULT_CODE(hr), "Automation error");
      }
      throw StatusError(hr);
  }
}

}  // namespace pelmet::dll
