#include "http/http_session.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>

#include "http/body_stream.hpp"
#include "http/failure_messages.hpp"
#include "io/utf8.hpp"
#include "output/readable_text.hpp"
#include "text/ascii.hpp"

namespace pelmet::tool {

namespace {

constexpr std::chrono::milliseconds kConnectTimeout{30'000};
// A transfer that moves less than a byte a second for this long has stalled.
constexpr long kStalledSeconds = 60;

struct SlistFree {
  void operator()(curl_slist* list) const noexcept { Curl().slist_free_all(list); }
};

// One request's answer as it comes, held within the tool's bounds.
struct Transfer {
  explicit Transfer(std::string& into) : body(&into) {}
  std::string* body;
  bool bodyTooLarge = false;
  std::size_t headerBytes = 0;  // of the answer coming now
  bool headersTooLarge = false;
  std::string location;  // that answer's Location, as sent
  curl_off_t declaredLength = -1;  // that answer's Content-Length, -1 for none
  std::string headers;  // that answer's status line and header lines, as they came
};

// The body, decompressed; a page past kLargestBody stops the transfer
// (returning less than it got makes libcurl stop with a write error).
std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* transfer) {
  Transfer& to = *static_cast<Transfer*>(transfer);
  const std::size_t bytes = size * count;
  if (bytes > kLargestBody - to.body->size()) {
    to.bodyTooLarge = true;
    return 0;
  }
  // Grown in powers of two up to the bound itself: a string's own growth
  // may double a capacity just under the bound to nearly twice it.
  std::string& body = *to.body;
  if (body.size() + bytes > body.capacity()) {
    std::size_t capacity = std::size_t{64} << 10;
    while (capacity < body.size() + bytes) capacity *= 2;
    body.reserve(std::min(kLargestBody, capacity));
  }
  body.append(data, bytes);
  return bytes;
}

// A header line of an answer (a status line starts the next answer, after
// a redirect or a 100 Continue): counted against kLargestHeaders, and its
// Location kept for the messages about redirects.
std::size_t TakeHeader(char* data, std::size_t size, std::size_t count, void* transfer) {
  Transfer& to = *static_cast<Transfer*>(transfer);
  const std::size_t bytes = size * count;
  const std::string_view line(data, bytes);
  if (line.starts_with("HTTP/")) {
    to.headerBytes = 0;
    to.location.clear();
    to.declaredLength = -1;
    to.headers.clear();
  }
  to.headerBytes += bytes;
  if (to.headerBytes > kLargestHeaders) {
    to.headersTooLarge = true;
    return 0;
  }
  to.headers += line;
  auto valueAfter = [&](std::size_t nameSize) {
    std::string_view value = line.substr(nameSize);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ')) value.remove_suffix(1);
    return value;
  };
  if (StartsWithFoldingAscii<char>(line, "location:")) to.location = valueAfter(9);
  if (StartsWithFoldingAscii<char>(line, "content-length:")) {
    const std::string_view value = valueAfter(15);
    curl_off_t length = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
    to.declaredLength = error == std::errc() && end == value.data() + value.size() ? length : -1;
  }
  return bytes;
}

// A body on its way out, read by libcurl through the two callbacks below.
// What goes wrong inside them is kept, to be thrown once libcurl returns
// (an exception must not cross libcurl's C frames).
struct Upload {
  explicit Upload(std::span<const BodyPiece> pieces) : stream(pieces) {}
  BodyStream stream;
  std::exception_ptr failure;
};

// libcurl's upload buffer is the one buffer: files are read straight into it.
std::size_t ReadBody(char* into, std::size_t size, std::size_t count, void* upload) noexcept {
  if (!upload) return CURL_READFUNC_ABORT;  // a request without a body reads none
  Upload& from = *static_cast<Upload*>(upload);
  try {
    return from.stream.Read(into, size * count);
  } catch (...) {
    from.failure = std::current_exception();
    return CURL_READFUNC_ABORT;
  }
}

// Called before the body goes again: after a 307 or 308, or an
// authentication challenge.
int SeekBody(void* upload, curl_off_t offset, int origin) noexcept {
  if (!upload || origin != SEEK_SET || offset < 0) return CURL_SEEKFUNC_CANTSEEK;
  return static_cast<Upload*>(upload)->stream.Seek(static_cast<std::uint64_t>(offset)) ? CURL_SEEKFUNC_OK
                                                                                         : CURL_SEEKFUNC_FAIL;
}

void Check(CURLcode code) {
  if (code != CURLE_OK) throw NetworkError(std::string("libcurl refused an option: ") + Curl().easy_strerror(code));
}

// The scheme, host and path of an absolute http or https URL.
struct UrlParts {
  bool secure = false;
  std::string host;  // lower case
  std::string path;  // "/" when it has none
};

UrlParts PartsOf(std::string_view url) {
  UrlParts parts;
  const std::size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos) return parts;
  parts.secure = schemeEnd == 5;  // "https"
  std::string_view rest = url.substr(schemeEnd + 3);
  const std::size_t authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
  std::string_view authority = rest.substr(0, authorityEnd);
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  const std::size_t portAt = authority.starts_with('[') ? authority.find(']') + 1 : authority.rfind(':');
  parts.host = std::string(authority.substr(0, std::min(portAt, authority.size())));
  for (char& c : parts.host) c = LowerAscii(c);
  rest.remove_prefix(authorityEnd);
  const std::string_view path = rest.substr(0, std::min(rest.find_first_of("?#"), rest.size()));
  parts.path = path.starts_with('/') ? std::string(path) : "/";
  return parts;
}

// The scheme a Location names, in lower case; empty for a relative one.
std::string SchemeOf(std::string_view reference) {
  const std::size_t colon = reference.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string scheme;
  for (const char c : reference.substr(0, colon)) {
    const char lower = LowerAscii(c);
    const bool letter = lower >= 'a' && lower <= 'z';
    if (!letter && (scheme.empty() || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))) return {};
    scheme += lower;
  }
  return scheme;
}

struct UrlFree {
  void operator()(CURLU* url) const noexcept { Curl().url_cleanup(url); }
};

// Why libcurl cannot send a request to `url` (its text for the fault), or
// empty when it can. A Location libcurl cannot read is given as it came.
std::string_view UrlRefusal(const std::string& url) {
  const CurlLibrary& curl = Curl();
  const std::unique_ptr<CURLU, UrlFree> parsed(curl.url());
  if (!parsed) throw NetworkError("out of memory for a redirect's address");
  if (url.empty()) return "no address";
  const CURLUcode code = curl.url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0);
  return code == CURLUE_OK ? std::string_view() : curl.url_strerror(code);
}

// Whether a cookie of libcurl's list (a Netscape cookie file line: domain,
// subdomains too, path, secure only, expiry, name, value) goes with a
// request for `url`.
bool CookieFits(const std::vector<std::string_view>& fields, const UrlParts& url) {
  std::string_view domain = fields[0];
  if (domain.starts_with("#HttpOnly_")) domain.remove_prefix(10);
  if (domain.starts_with('.')) domain.remove_prefix(1);
  const bool domainFits =
      url.host == domain || (fields[1] == "TRUE" && url.host.size() > domain.size() &&
                             url.host.ends_with(domain) && url.host[url.host.size() - domain.size() - 1] == '.');
  const std::string_view path = fields[2];
  const bool pathFits = url.path.starts_with(path) &&
                        (url.path.size() == path.size() || path.ends_with('/') || url.path[path.size()] == '/');
  return domainFits && pathFits && (fields[3] != "TRUE" || url.secure);
}

// -v: the exchange on standard error as curl shows it, "> " before what is
// sent, "< " before what came, "* " before libcurl's notes; text from the
// server made harmless for the terminal, and the Authorization header's
// credentials *** unless --show-secrets.
int ShowExchange(CURL*, curl_infotype type, char* data, std::size_t size, void* settings) {
  const char* mark = type == CURLINFO_TEXT         ? "* "
                     : type == CURLINFO_HEADER_OUT ? "> "
                     : type == CURLINFO_HEADER_IN  ? "< "
                                                   : nullptr;
  if (!mark) return 0;
  const bool showSecrets = static_cast<const SessionSettings*>(settings)->showSecrets;
  std::string_view text(data, size);
  std::string shown;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    shown += mark;
    if (!showSecrets && (StartsWithFoldingAscii<char>(line, "authorization:") ||
                         StartsWithFoldingAscii<char>(line, "proxy-authorization:"))) {
      const std::size_t scheme = line.find_first_not_of(' ', line.find(':') + 1);
      const std::size_t credentials = line.find(' ', scheme);
      shown += std::string(line.substr(0, credentials == std::string_view::npos ? line.size() : credentials)) + " ***";
    } else {
      shown += Readable(DecodeUtf8(std::string(line)));
    }
    shown += '\n';
  }
  std::fwrite(shown.data(), 1, shown.size(), stderr);
  return 0;
}

}  // namespace

std::string UserAgent() { return std::string("pelmet/") + PELMET_VERSION; }

void HttpSession::HandleCloser::operator()(CURL* handle) const noexcept { Curl().easy_cleanup(handle); }

HttpSession::HttpSession(SessionSettings settings) : settings_(std::move(settings)) {}

HttpSession::~HttpSession() = default;

WebResponse HttpSession::Send(const WebRequest& request, std::string_view shownUrl) {
  const CurlLibrary& curl = Curl();
  std::lock_guard<std::mutex> lock(mutex_);
  if (!handle_) {
    handle_.reset(curl.easy_init());
    if (!handle_) throw NetworkError("cannot start libcurl");
    CURL* handle = handle_.get();
    // The cookie engine: "" keeps cookies for the run only.
    // The jar is read here, and written by SaveCookies, which can say
    // when it cannot be.
    const std::optional<std::string>& jar = settings_.cookieJar;
    Check(curl.easy_setopt(handle, CURLOPT_COOKIEFILE, jar ? jar->c_str() : ""));
    if (settings_.user) {
      Check(curl.easy_setopt(handle, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC)));
      Check(curl.easy_setopt(handle, CURLOPT_USERPWD, settings_.user->c_str()));
    }
    if (settings_.proxy) Check(curl.easy_setopt(handle, CURLOPT_PROXY, settings_.proxy->c_str()));
    if (settings_.verbose) {
      Check(curl.easy_setopt(handle, CURLOPT_DEBUGFUNCTION, &ShowExchange));
      Check(curl.easy_setopt(handle, CURLOPT_DEBUGDATA, &settings_));
      Check(curl.easy_setopt(handle, CURLOPT_VERBOSE, 1L));
    }
    Check(curl.easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https"));
    Check(curl.easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
    Check(curl.easy_setopt(handle, CURLOPT_USERAGENT, UserAgent().c_str()));
    Check(curl.easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(kConnectTimeout.count())));
    // Compressed pages are welcome; the bound holds for what they expand to.
    Check(curl.easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, ""));
    // A declared length past the bound is refused before the body comes.
    Check(curl.easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kLargestBody)));
    if (settings_.insecure) {
      Check(curl.easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 0L));
      Check(curl.easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 0L));
    }
    Check(curl.easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L));
    Check(curl.easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, kStalledSeconds));
    Check(curl.easy_setopt(handle, CURLOPT_NOSIGNAL, 1L));
    Check(curl.easy_setopt(handle, CURLOPT_WRITEFUNCTION, &AppendBody));
    Check(curl.easy_setopt(handle, CURLOPT_HEADERFUNCTION, &TakeHeader));
    Check(curl.easy_setopt(handle, CURLOPT_READFUNCTION, &ReadBody));
    Check(curl.easy_setopt(handle, CURLOPT_SEEKFUNCTION, &SeekBody));
  }
  const auto deadline = std::chrono::steady_clock::now() + settings_.timeout;
  auto timeLeft = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  };
  // A request with a body follows its redirects here, not in libcurl, which
  // would send our Content-Type with the GET that a 303 turns it into (a
  // header of the request's own goes with every request libcurl makes).
  std::optional<WebRequest> next;  // the request a redirect asks for
  const WebRequest* current = &request;
  for (long redirects = 0;; ++redirects) {
    if (timeLeft().count() <= 0) {
      FailedTransfer failure;
      failure.code = CURLE_OPERATION_TIMEDOUT;
      failure.connected = true;
      failure.timeout = settings_.timeout;
      throw NetworkError(std::string(shownUrl) + ": " + DescribeFailure(failure));
    }
    Hop hop = Perform(*current, shownUrl, current->body ? 0 : kMostRedirects - redirects, timeLeft());
    const long status = hop.response.status;
    const bool followed = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    if (!current->body || !followed || hop.location.empty()) return std::move(hop.response);
    // Refused as libcurl refuses the redirects it follows, in the same words.
    FailedTransfer failure;
    failure.status = status;
    failure.location = hop.location;
    const std::string scheme = SchemeOf(hop.location);
    if (redirects + 1 > kMostRedirects) {
      failure.code = CURLE_TOO_MANY_REDIRECTS;
    } else if (!scheme.empty() && scheme != "http" && scheme != "https") {
      failure.code = CURLE_UNSUPPORTED_PROTOCOL;
    } else if (const std::string_view refusal = UrlRefusal(hop.redirect); !refusal.empty()) {
      failure.code = CURLE_URL_MALFORMAT;
      failure.libcurlText = refusal;
    }
    if (failure.code != CURLE_OK) throw NetworkError(std::string(shownUrl) + ": " + DescribeFailure(failure));
    WebRequest redirected;
    redirected.url = std::move(hop.redirect);
    redirected.referer = current->referer;
    if (status == 307 || status == 308) {  // the same request again, body and all
      redirected.body = current->body;
      redirected.headers = current->headers;
    } else {  // as a GET, without the body or the headers that describe it
      for (const std::string& line : current->headers)
        if (!StartsWithFoldingAscii<char>(line, "content-type:")) redirected.headers.push_back(line);
    }
    next = std::move(redirected);
    current = &*next;
  }
}

HttpSession::Hop HttpSession::Perform(const WebRequest& request, std::string_view shownUrl, long maxRedirects,
                                      std::chrono::milliseconds timeLeft) {
  const CurlLibrary& curl = Curl();
  CURL* handle = handle_.get();
  Hop hop;
  WebResponse& response = hop.response;
  Transfer transfer(response.body);
  char error[CURL_ERROR_SIZE] = "";
  std::unique_ptr<curl_slist, SlistFree> headers;
  auto add = [&](const char* line) {
    curl_slist* longer = curl.slist_append(headers.get(), line);
    if (!longer) throw NetworkError("out of memory for the request's headers");
    static_cast<void>(headers.release());
    headers.reset(longer);
  };
  for (const std::string& line : settings_.headers) add(line.c_str());
  for (const std::string& line : request.headers) add(line.c_str());
  // Browsers send a body straight after the header lines: no "Expect:
  // 100-continue", which libcurl adds to a body of more than 1 MiB and a
  // server that does not answer it makes wait a second.
  if (request.body) add("Expect:");
  Check(curl.easy_setopt(handle, CURLOPT_URL, request.url.c_str()));
  // Following with no redirect to spare makes libcurl stop at the first one
  // once the whole answer is in, its Location read and resolved
  // (CURLINFO_REDIRECT_URL) or refused in the words of any redirect.
  Check(curl.easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L));
  Check(curl.easy_setopt(handle, CURLOPT_MAXREDIRS, maxRedirects));
  Check(curl.easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(timeLeft.count(), 1L))));
  Check(curl.easy_setopt(handle, CURLOPT_ERRORBUFFER, error));
  Check(curl.easy_setopt(handle, CURLOPT_WRITEDATA, &transfer));
  Check(curl.easy_setopt(handle, CURLOPT_HEADERDATA, &transfer));
  Check(curl.easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get()));
  Check(curl.easy_setopt(handle, CURLOPT_REFERER, request.referer.empty() ? nullptr : request.referer.c_str()));
  // Measured now, and held to that length while it is sent.
  std::optional<Upload> upload;
  if (request.body) {
    upload.emplace(*request.body);
    Check(curl.easy_setopt(handle, CURLOPT_POST, 1L));
    // No fields in memory: libcurl reads the body through ReadBody.
    Check(curl.easy_setopt(handle, CURLOPT_POSTFIELDS, nullptr));
    Check(curl.easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(upload->stream.Size())));
  } else {
    Check(curl.easy_setopt(handle, CURLOPT_HTTPGET, 1L));
  }
  Check(curl.easy_setopt(handle, CURLOPT_READDATA, upload ? &*upload : nullptr));
  Check(curl.easy_setopt(handle, CURLOPT_SEEKDATA, upload ? &*upload : nullptr));
  const CURLcode code = curl.easy_perform(handle);
  // The handle outlives these: it must not point at them.
  curl.easy_setopt(handle, CURLOPT_ERRORBUFFER, nullptr);
  curl.easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
  curl.easy_setopt(handle, CURLOPT_WRITEDATA, nullptr);
  curl.easy_setopt(handle, CURLOPT_HEADERDATA, nullptr);
  curl.easy_setopt(handle, CURLOPT_READDATA, nullptr);
  curl.easy_setopt(handle, CURLOPT_SEEKDATA, nullptr);
  if (upload && upload->failure) std::rethrow_exception(upload->failure);
  // A request with a body stops at its first redirect, for Send to follow.
  const bool stopped = code == CURLE_TOO_MANY_REDIRECTS && maxRedirects == 0 && request.body;
  if (code != CURLE_OK && !stopped) {
    FailedTransfer failure;
    failure.code = code;
    failure.libcurlText = error[0] ? error : curl.easy_strerror(code);
    failure.bodyTooLarge = transfer.bodyTooLarge;
    failure.headersTooLarge = transfer.headersTooLarge;
    curl.easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &failure.status);
    failure.location = transfer.location;
    failure.declaredLength = transfer.declaredLength;
    curl_off_t connectTime = 0;
    failure.connected = (curl.easy_getinfo(handle, CURLINFO_CONNECT_TIME_T, &connectTime) == CURLE_OK && connectTime > 0) ||
                        failure.status != 0;
    failure.timeout = settings_.timeout;
    failure.connectTimeout = std::min(kConnectTimeout, settings_.timeout);
    throw NetworkError(std::string(shownUrl) + ": " + DescribeFailure(failure));
  }
  char* url = nullptr;
  char* contentType = nullptr;
  curl.easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.status);
  if (curl.easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url) response.url = url;
  if (curl.easy_getinfo(handle, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
    response.contentType = contentType;
  char* redirect = nullptr;
  if (stopped && curl.easy_getinfo(handle, CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK && redirect)
    hop.redirect = redirect;
  hop.location = std::move(transfer.location);
  response.headers = std::move(transfer.headers);
  return hop;
}

std::string HttpSession::CookiesFor(std::string_view url) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!handle_) return {};
  const CurlLibrary& curl = Curl();
  curl_slist* list = nullptr;
  if (curl.easy_getinfo(handle_.get(), CURLINFO_COOKIELIST, &list) != CURLE_OK) return {};
  const std::unique_ptr<curl_slist, SlistFree> cookies(list);
  const UrlParts parts = PartsOf(url);
  std::string header;
  for (const curl_slist* item = cookies.get(); item; item = item->next) {
    std::vector<std::string_view> fields;
    std::string_view line = item->data;
    for (std::size_t tab; fields.size() < 6 && (tab = line.find('\t')) != std::string_view::npos;) {
      fields.push_back(line.substr(0, tab));
      line.remove_prefix(tab + 1);
    }
    fields.push_back(line);  // the value, which may hold tabs
    if (fields.size() != 7 || !CookieFits(fields, parts)) continue;
    if (!header.empty()) header += "; ";
    header += std::string(fields[5]) + '=' + std::string(fields[6]);
  }
  return header;
}

void HttpSession::SaveCookies() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!handle_ || !settings_.cookieJar) return;
  const CurlLibrary& curl = Curl();
  curl_slist* list = nullptr;
  if (curl.easy_getinfo(handle_.get(), CURLINFO_COOKIELIST, &list) != CURLE_OK) list = nullptr;
  const std::unique_ptr<curl_slist, SlistFree> cookies(list);
  // Each item is a line of the Netscape format already, "#HttpOnly_" and all.
  std::string file = "# Netscape HTTP Cookie File\n# Written by pelmet; curl reads it with --cookie.\n\n";
  for (const curl_slist* item = cookies.get(); item; item = item->next) (file += item->data) += '\n';
  const std::string& path = *settings_.cookieJar;
  errno = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(path.c_str(), "wb"), std::fclose);
  bool written = out && std::fwrite(file.data(), 1, file.size(), out.get()) == file.size();
  written = written && std::fclose(out.release()) == 0;
  if (!written)
    throw std::runtime_error("cannot write the cookie jar " + path + ": " + std::strerror(errno ? errno : EIO));
}

}  // namespace pelmet::tool
