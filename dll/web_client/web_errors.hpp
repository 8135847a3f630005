// The automation errors of Pelmet.WebClient. The numbers are part of its
// contract with scripts (docs/windows.md, "Web client errors").
#pragma once

#include <string>

#include "pelmet/error.hpp"
#include "pelmet/text.hpp"

namespace pelmet::dll {

enum class WebError {
  BadUrl = 31001,          // the URL cannot be parsed or has no host
  UnsupportedScheme = 31002,
  NameNotResolved = 31003,
  CannotConnect = 31004,   // refused, unreachable
  Timeout = 31005,
  SecureChannel = 31006,   // TLS handshake or certificate
  TooManyRedirects = 31007,
  Network = 31008,         // any other failure of the connection or the answer
  FormNotSubmittable = 31009,
  ResponseTooLarge = 31010,  // a body above kMaxResponseBytes (web_client/web_session.hpp)
  FileUnreadable = 31011,    // a file to upload cannot be read, or changed while it was sent
};

// "<what>: <url>" plus the detail when there is one, as an automation error.
AutomationError MakeWebError(WebError error, const std::string& what, TextView url,
                             const std::string& detail = {});

}  // namespace pelmet::dll
