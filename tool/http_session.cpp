#include "http_session.hpp"

#include <cstdio>

namespace pelmet::tool {

namespace {

// Redirects a run follows before it gives up, as browsers do.
constexpr long kMostRedirects = 20;
constexpr long kConnectSeconds = 30;
// A transfer that moves less than a byte a second for this long has stalled.
constexpr long kStalledSeconds = 60;

struct SlistFree {
  void operator()(curl_slist* list) const noexcept { Curl().slist_free_all(list); }
};

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

void Check(CURLcode code) {
  if (code != CURLE_OK) throw NetworkError(std::string("libcurl refused an option: ") + Curl().easy_strerror(code));
}

}  // namespace

bool IsWebAddress(std::string_view name) noexcept {
  auto startsWith = [&](std::string_view prefix) {
    if (name.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      const char c = name[i];
      if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != prefix[i]) return false;
    }
    return true;
  };
  return startsWith("http://") || startsWith("https://");
}

std::string UserAgent() { return std::string("pelmet/") + PELMET_VERSION; }

void HttpSession::HandleCloser::operator()(CURL* handle) const noexcept { Curl().easy_cleanup(handle); }

HttpSession::HttpSession(std::optional<std::string> cookieJar) : cookieJar_(std::move(cookieJar)) {}

HttpSession::~HttpSession() = default;  // closing the handle writes the cookie jar

WebResponse HttpSession::Send(const WebRequest& request, std::string_view shownUrl) {
  const CurlLibrary& curl = Curl();
  std::lock_guard<std::mutex> lock(mutex_);
  if (!handle_) {
    handle_.reset(curl.easy_init());
    if (!handle_) throw NetworkError("cannot start libcurl");
    CURL* handle = handle_.get();
    // The cookie engine: "" keeps cookies for the run only.
    Check(curl.easy_setopt(handle, CURLOPT_COOKIEFILE, cookieJar_ ? cookieJar_->c_str() : ""));
    if (cookieJar_) Check(curl.easy_setopt(handle, CURLOPT_COOKIEJAR, cookieJar_->c_str()));
    Check(curl.easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L));
    Check(curl.easy_setopt(handle, CURLOPT_MAXREDIRS, kMostRedirects));
    Check(curl.easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https"));
    Check(curl.easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
    Check(curl.easy_setopt(handle, CURLOPT_USERAGENT, UserAgent().c_str()));
    Check(curl.easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectSeconds));
    Check(curl.easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L));
    Check(curl.easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, kStalledSeconds));
    Check(curl.easy_setopt(handle, CURLOPT_NOSIGNAL, 1L));
    Check(curl.easy_setopt(handle, CURLOPT_WRITEFUNCTION, &AppendBody));
  }
  CURL* handle = handle_.get();
  WebResponse response;
  char error[CURL_ERROR_SIZE] = "";
  std::unique_ptr<curl_slist, SlistFree> headers;
  for (const std::string& line : request.headers) {
    curl_slist* longer = curl.slist_append(headers.get(), line.c_str());
    if (!longer) throw NetworkError("out of memory for the request's headers");
    static_cast<void>(headers.release());
    headers.reset(longer);
  }
  Check(curl.easy_setopt(handle, CURLOPT_URL, request.url.c_str()));
  Check(curl.easy_setopt(handle, CURLOPT_ERRORBUFFER, error));
  Check(curl.easy_setopt(handle, CURLOPT_WRITEDATA, &response.body));
  Check(curl.easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get()));
  Check(curl.easy_setopt(handle, CURLOPT_REFERER, request.referer.empty() ? nullptr : request.referer.c_str()));
  if (request.body) {
    Check(curl.easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size())));
    Check(curl.easy_setopt(handle, CURLOPT_COPYPOSTFIELDS, request.body->c_str()));
  } else {
    Check(curl.easy_setopt(handle, CURLOPT_HTTPGET, 1L));
  }
  const CURLcode code = curl.easy_perform(handle);
  // The handle outlives these: it must not point at them.
  curl.easy_setopt(handle, CURLOPT_ERRORBUFFER, nullptr);
  curl.easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
  curl.easy_setopt(handle, CURLOPT_WRITEDATA, nullptr);
  if (code != CURLE_OK)
    throw NetworkError(std::string(shownUrl) + ": " + (error[0] ? error : curl.easy_strerror(code)));
  char* url = nullptr;
  char* contentType = nullptr;
  curl.easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.status);
  if (curl.easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url) response.url = url;
  if (curl.easy_getinfo(handle, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
    response.contentType = contentType;
  return response;
}

}  // namespace pelmet::tool
