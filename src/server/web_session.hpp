// One WinHTTP session: sends requests, follows redirects the way browsers
// do, and keeps the cookies its servers set for as long as it lives.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "pelmet/text.hpp"

namespace pelmet::server {

struct WebRequest {
  Text method;      // "GET" or "POST"
  Text url;         // absolute http or https URL; a fragment is not sent
  Text headers;     // header lines, each ended by CR LF; no Content-Length
  std::string body;
};

struct WebResponse {
  Text url;          // the final URL, after redirects
  long status = 0;
  Text statusText;
  Text headers;      // every header line, each ended by CR LF, without the status line
  Text contentType;  // the Content-Type header's value, empty when there is none
  std::string body;
};

class WebSession {
 public:
  WebSession();
  ~WebSession();
  WebSession(const WebSession&) = delete;
  WebSession& operator=(const WebSession&) = delete;

  // Sends the request and follows up to 20 redirects: 301, 302 and 303 turn a
  // POST into a GET without a body, 307 and 308 repeat it. Throws
  // AutomationError (web_errors.hpp) for a URL that cannot be sent, a
  // network failure or too many redirects; HTTP error statuses are answers.
  WebResponse Send(WebRequest request);

  void SetUserAgent(TextView agent) { userAgent_ = agent; }
  const Text& UserAgent() const noexcept { return userAgent_; }
  // Seconds for each of resolving, connecting, sending and receiving; 0 waits forever.
  void SetTimeoutSeconds(long seconds) noexcept { timeoutSeconds_ = seconds; }
  long TimeoutSeconds() const noexcept { return timeoutSeconds_; }

 private:
  class Handles;
  // One exchange; `redirectTo` receives the resolved Location of a redirect.
  WebResponse SendOnce(const WebRequest& request, std::optional<Text>& redirectTo);

  std::unique_ptr<Handles> handles_;
  Text userAgent_;
  long timeoutSeconds_ = 30;
};

}  // namespace pelmet::server
