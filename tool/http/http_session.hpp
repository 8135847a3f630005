// The tool's side of the network: pages fetched and forms sent with
// libcurl, one request at a time, cookies kept for the whole run.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/web_address.hpp"
#include "http/curl_loading.hpp"
#include "pelmet/form_entries.hpp"

namespace pelmet::tool {

// The most a response body may hold once decompressed: a larger page ends
// the request with an error rather than take the memory.
constexpr std::size_t kLargestBody = std::size_t{64} << 20;
// Redirects a request follows before it gives up, as browsers do.
constexpr long kMostRedirects = 20;
// The most an answer's header lines may hold together (below libcurl's own
// bound, so that the tool says what happened).
constexpr std::size_t kLargestHeaders = std::size_t{256} << 10;

// How the run talks to servers.
struct SessionSettings {
  // A Netscape cookie file read before the first request (when it exists)
  // and written at the end of the run.
  std::optional<std::string> cookieJar;
  // The most a request may take, redirects and all.
  std::chrono::milliseconds timeout{30'000};
  // HTTPS without checking the server's certificate: explicit and unsafe.
  bool insecure = false;
  std::vector<std::string> headers;  // "Name: value" lines sent with every request
  std::optional<std::string> user;   // NAME:PASSWORD for basic authentication
  std::optional<std::string> proxy;  // else libcurl's reading of the http_proxy variables
  bool verbose = false;              // the exchange on standard error
  bool showSecrets = false;          // the verbose exchange shows Authorization as it is
};

struct WebRequest {
  std::string url;                   // absolute, as it goes on the wire
  // A POST's body: bytes, and files whose contents go between them, read
  // as the request is sent (BodyStream); none for GET.
  std::optional<std::vector<BodyPiece>> body;
  std::vector<std::string> headers;  // "Name: value" lines beyond libcurl's own
  std::string referer;               // empty for none
};

struct WebResponse {
  long status = 0;
  std::string url;  // after the redirects
  std::string contentType;
  std::string body;
  std::string headers;  // the status line and header lines as they came, the blank line after them too
};

// The user agent the tool sends, also on its curl command lines.
std::string UserAgent();

class HttpSession {
 public:
  explicit HttpSession(SessionSettings settings);
  ~HttpSession();
  HttpSession(const HttpSession&) = delete;
  HttpSession& operator=(const HttpSession&) = delete;

  // Sends the request, following redirects as browsers do (a POST answered
  // by 301, 302 or 303 goes on as a GET, without the body or its
  // Content-Type; 307 and 308 repeat it, the body read again). Throws
  // NetworkError naming `shownUrl` (the URL as the user may see it) when no
  // whole answer came: none at all, one larger than kLargestBody, one that
  // took longer than the timeout, a redirect that cannot be followed. Any
  // thread; requests are sent one at a time. Throws UploadError when a file
  // of the body cannot be sent as it was measured when the request began.
  WebResponse Send(const WebRequest& request, std::string_view shownUrl);

  // The cookies this run holds for `url` ("a=1; b=2"), as a Cookie header
  // sends them; empty when it holds none or has fetched nothing.
  std::string CookiesFor(std::string_view url);

  // Writes the cookies of the run to the cookie jar, when the run has one
  // and has sent a request, in the Netscape format curl reads. Throws
  // std::runtime_error naming the file and the system's reason.
  void SaveCookies();

  const SessionSettings& Settings() const noexcept { return settings_; }

 private:
  struct HandleCloser {
    void operator()(CURL* handle) const noexcept;
  };
  // One request's answer, and where it redirects (when libcurl stopped
  // there).
  struct Hop {
    WebResponse response;
    std::string redirect;  // the absolute address libcurl makes of the Location; empty for none
    std::string location;  // the Location as sent
  };
  // Sends one request on the session's handle, libcurl following up to
  // `maxRedirects` redirects within `timeLeft`; a request with a body and
  // none to spare stops at its first redirect, its answer the Hop's. Throws
  // as Send.
  Hop Perform(const WebRequest& request, std::string_view shownUrl, long maxRedirects,
              std::chrono::milliseconds timeLeft);
  SessionSettings settings_;
  std::mutex mutex_;
  std::unique_ptr<CURL, HandleCloser> handle_;  // made by the first request
};

}  // namespace pelmet::tool
