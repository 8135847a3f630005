// One WinHTTP session: sends requests, follows redirects the way browsers
// do, and keeps the cookies its servers set for as long as it lives.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pelmet/form_entries.hpp"
#include "pelmet/text.hpp"

namespace pelmet::dll {

struct WebRequest {
  Text method;      // "GET" or "POST"
  Text url;         // absolute http or https URL; a fragment is not sent
  Text headers;     // header lines, each ended by CR LF; no Content-Length
  std::string body;
  // Or, when not empty, the body as pieces: bytes, and files (paths in
  // UTF-8) read a buffer at a time as it goes out, never held whole.
  std::vector<BodyPiece> pieces;
};

struct WebResponse {
  Text url;          // the final URL, after redirects
  long status = 0;
  Text statusText;
  Text headers;      // every header line, each ended by CR LF, without the status line
  Text contentType;  // the Content-Type header's value, empty when there is none
  std::string body;
};

// The most body bytes a response may have, after decompression.
inline constexpr std::size_t kMaxResponseBytes = std::size_t{64} << 20;

class WebSession {
 public:
  WebSession();
  ~WebSession();
  WebSession(const WebSession&) = delete;
  WebSession& operator=(const WebSession&) = delete;

  // Sends the request and follows up to 20 redirects: 301, 302 and 303 turn a
  // POST into a GET without a body, 307 and 308 repeat it. Throws
  // AutomationError (web_client/web_errors.hpp) for a URL that cannot be
  // sent, a network failure, too many redirects, a body above
  // kMaxResponseBytes or one shorter than its Content-Length, or the timeout;
  // HTTP error statuses are answers.
  WebResponse Send(WebRequest request);

  void SetUserAgent(TextView agent) { userAgent_ = agent; }
  const Text& UserAgent() const noexcept { return userAgent_; }
  // Seconds for the whole of Send, redirects included; 0 waits forever.
  void SetTimeoutSeconds(long seconds) noexcept { timeoutSeconds_ = seconds; }
  long TimeoutSeconds() const noexcept { return timeoutSeconds_; }
  // Accepts HTTPS certificates of unknown issuers, other names or outside
  // their dates. Unsafe: anyone between the client and the server can
  // read and change the exchange.
  void SetAllowInvalidCertificates(bool allow) noexcept { allowInvalidCertificates_ = allow; }
  bool AllowInvalidCertificates() const noexcept { return allowInvalidCertificates_; }

 private:
  std::shared_ptr<void> session_;  // shared with exchanges still running past their deadline
  Text userAgent_;
  long timeoutSeconds_ = 30;
  bool allowInvalidCertificates_ = false;
};

}  // namespace pelmet::dll
