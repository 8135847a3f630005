// The HTTP side of Pelmet.WebClient, on WinHTTP. Redirects are followed here
// rather than by WinHTTP: some implementations fail a POST that is answered
// by a redirect, and the method a redirect leads to is a browser's choice.
#include "web_client/web_session.hpp"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "text/ascii.hpp"
#include "text/percent_encoding.hpp"
#include "text/unicode.hpp"
#include "pelmet/uri_reference.hpp"
#include "web_client/deadline_thread.hpp"
#include "web_client/web_errors.hpp"

namespace pelmet::dll {

namespace {

constexpr int kMaxRedirects = 20;
// Windows' own default, set for implementations that have another.
constexpr DWORD kMaxHeaderBytes = 64 * 1024;
constexpr wchar_t kDefaultAgent[] = L"Pelmet WebClient/4.0";

struct CloseInternet {
  void operator()(HINTERNET handle) const noexcept { WinHttpCloseHandle(handle); }
};
using InternetHandle = std::unique_ptr<void, CloseInternet>;

const wchar_t* Wide(const Text& text) noexcept { return reinterpret_cast<const wchar_t*>(text.c_str()); }

// What WinHTTP's error code says, as this component's error.
AutomationError NetworkError(DWORD code, TextView url) {
  const std::string detail = "WinHTTP error " + std::to_string(code);
  switch (code) {
    case ERROR_WINHTTP_INVALID_URL:
      return MakeWebError(WebError::BadUrl, "The URL is not valid", url, detail);
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
      return MakeWebError(WebError::UnsupportedScheme, "The URL's scheme is neither http nor https", url, detail);
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return MakeWebError(WebError::NameNotResolved, "The server name does not resolve", url, detail);
    case ERROR_WINHTTP_CANNOT_CONNECT:
      return MakeWebError(WebError::CannotConnect, "Cannot connect to the server (refused or unreachable)", url, detail);
    case ERROR_WINHTTP_TIMEOUT:
      return MakeWebError(WebError::Timeout, "The request timed out", url, detail);
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
    case ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED:
      return MakeWebError(WebError::SecureChannel, "The secure (TLS) connection failed", url, detail);
    default:
      return MakeWebError(WebError::Network, "The request failed", url, detail);
  }
}

[[noreturn]] void ThrowLastError(TextView url) {
  const DWORD code = GetLastError();
  if (code == ERROR_NOT_ENOUGH_MEMORY || code == ERROR_OUTOFMEMORY) throw std::bad_alloc();
  throw NetworkError(code, url);
}

void Require(BOOL ok, TextView url) {
  if (!ok) ThrowLastError(url);
}

// Non-ASCII characters, controls and spaces escaped as UTF-8: what is left
// is sent byte for byte.
Text AsciiUrl(TextView url) {
  Text out;
  out.reserve(url.size());
  for (std::size_t i = 0; i < url.size(); ++i) {
    char32_t c = url[i];
    if (c > 0x20 && c < 0x7F) {
      out.push_back(static_cast<char16_t>(c));
      continue;
    }
    if (unicode::IsHighSurrogate(url[i]) && i + 1 < url.size() && unicode::IsLowSurrogate(url[i + 1])) {
      c = unicode::CombineSurrogates(url[i], url[i + 1]);
      ++i;
    } else if (unicode::IsSurrogate(c)) {
      c = unicode::kReplacement;
    }
    std::string bytes;
    unicode::AppendUtf8(bytes, c);
    for (const char byte : bytes) percent::AppendEscaped(out, static_cast<unsigned char>(byte));
  }
  return out;
}

// Why an authority cannot be sent as it is, or nothing: a bracketed host
// must be closed, and a port, when given, is 1 to 65535 (an empty one is
// the scheme's).
const char* AuthorityFault(TextView authority) noexcept {
  const std::size_t at = authority.rfind(u'@');
  TextView hostPort = at == TextView::npos ? authority : authority.substr(at + 1);
  if (hostPort.starts_with(u'[')) {
    const std::size_t closing = hostPort.find(u']');
    if (closing == TextView::npos) return "The URL's host has no closing bracket";
    hostPort.remove_prefix(closing + 1);
    if (!hostPort.empty() && hostPort.front() != u':') return "The URL's host is followed by text that is not a port";
  } else if (hostPort.find_first_of(u"[]") != TextView::npos) {
    return "The URL's host has a bracket";
  }
  const std::size_t colon = hostPort.rfind(u':');
  if (colon == TextView::npos) return nullptr;
  const TextView digits = hostPort.substr(colon + 1);
  if (digits.empty()) return nullptr;
  constexpr const char* kBadPort = "The URL's port is not a number from 1 to 65535";
  long port = 0;
  for (const char16_t c : digits) {
    if (c < u'0' || c > u'9') return kBadPort;
    port = port * 10 + (c - u'0');
    if (port > 65535) return kBadPort;
  }
  return port > 0 ? nullptr : kBadPort;
}

// The URL as it is sent: absolute, http or https, no fragment.
Text CheckedUrl(TextView given) {
  UriReference parts = SplitUriReference(given);
  if (parts.scheme && !EqualFoldingAscii<char16_t>(*parts.scheme, u"http") &&
      !EqualFoldingAscii<char16_t>(*parts.scheme, u"https"))
    throw MakeWebError(WebError::UnsupportedScheme, "The URL's scheme is neither http nor https", given);
  if (!parts.scheme || !parts.authority || parts.authority->empty())
    throw MakeWebError(WebError::BadUrl, "The URL is not an absolute http or https URL", given);
  if (const char* fault = AuthorityFault(*parts.authority)) throw MakeWebError(WebError::BadUrl, fault, given);
  parts.fragment.reset();
  return AsciiUrl(JoinUriReference(parts));
}

// One header (or other string) of the response; empty when it has none.
// With `index`, the occurrence *index of a header that may come more than
// once; *index then moves on to the next, and nothing is returned after the last.
std::optional<Text> QueryOccurrence(HINTERNET request, DWORD info, DWORD* index) {
  DWORD bytes = 0;
  const DWORD at = index ? *index : 0;
  DWORD probe = at;
  WinHttpQueryHeaders(request, info, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &bytes,
                      index ? &probe : WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || bytes == 0) return std::nullopt;
  Text text(bytes / sizeof(char16_t), u'\0');
  if (!WinHttpQueryHeaders(request, info, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &bytes,
                           index ? index : WINHTTP_NO_HEADER_INDEX))
    return std::nullopt;
  if (index && *index == at) ++*index;  // an implementation that does not move it on
  text.resize(bytes / sizeof(char16_t));
  return text;
}

Text QueryText(HINTERNET request, DWORD info) { return QueryOccurrence(request, info, nullptr).value_or(Text()); }

// Header lines other than those whose name is given, for a request that drops its body.
Text WithoutHeader(TextView headers, TextView name) {
  Text kept;
  std::size_t pos = 0;
  while (pos < headers.size()) {
    std::size_t end = headers.find(u"\r\n", pos);
    end = end == TextView::npos ? headers.size() : end + 2;
    const TextView line = headers.substr(pos, end - pos);
    const std::size_t colon = line.find(u':');
    if (colon == TextView::npos || !EqualFoldingAscii<char16_t>(line.substr(0, colon), name)) kept += line;
    pos = end;
  }
  return kept;
}

bool IsRedirect(long status) noexcept {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A length in decimal digits, or nothing for any other text; saturates.
std::optional<std::uint64_t> ParseLength(TextView text) noexcept {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value > (UINT64_MAX - 9) / 10 ? UINT64_MAX : value * 10 + (c - u'0');
  }
  return value;
}

std::string Count(std::uint64_t n) { return std::to_string(n); }

// The body length the response gives, or nothing when it gives none. A
// length given more than once (in several header lines, or as a list in
// one) must be the same each time: where it differs, or is not a number,
// the answer's end cannot be known, and what follows it on the connection
// is no answer of its own, so the exchange fails here, before its
// connection can be used again.
std::optional<std::uint64_t> DeclaredLength(HINTERNET req, TextView url) {
  std::optional<std::uint64_t> length;
  std::string given;  // for the message, in printable ASCII
  bool malformed = false;
  DWORD index = 0;
  while (const std::optional<Text> header = QueryOccurrence(req, WINHTTP_QUERY_CONTENT_LENGTH, &index)) {
    if (!given.empty()) given += ", ";
    for (const char16_t c : *header) given.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
    for (std::size_t start = 0; start <= header->size();) {
      std::size_t comma = header->find(u',', start);
      if (comma == Text::npos) comma = header->size();
      const std::optional<std::uint64_t> value = ParseLength(TextView(*header).substr(start, comma - start));
      if (!value || (length && *length != *value)) malformed = true;
      if (value) length = value;
      start = comma + 1;
    }
    if (index > 100) break;  // enough to tell
  }
  if (malformed)
    throw MakeWebError(WebError::Network, "The response's Content-Length is not one number", url,
                       "Content-Length: " + given);
  return length;
}

// What one exchange needs, copied, so that one left running past its
// deadline owns all it touches.
struct Exchange {
  std::shared_ptr<void> session;
  WebRequest request;
  Text userAgent;
  bool allowInvalidCertificates = false;
  std::optional<Deadline> deadline;
  // Results.
  WebResponse response;
  std::optional<Text> redirectTo;  // the resolved Location of a redirect

  void Run();

 private:
  // Gives each wait the time left; fails once there is none.
  void LimitWaits(HINTERNET req, TextView url) const;
  void CheckDeadline(TextView url) const;
  void SendPieces(HINTERNET req, TextView url) const;
  void Write(HINTERNET req, TextView url, const char* data, std::size_t size) const;
  void ReadBody(HINTERNET req, TextView url, bool decompressing);
};

[[noreturn]] void ThrowTimeout(TextView url) {
  throw MakeWebError(WebError::Timeout, "The request took longer than its Timeout", url);
}

void Exchange::CheckDeadline(TextView url) const {
  if (deadline && std::chrono::steady_clock::now() >= *deadline) ThrowTimeout(url);
}

void Exchange::LimitWaits(HINTERNET req, TextView url) const {
  if (!deadline) return;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      *deadline - std::chrono::steady_clock::now()).count();
  if (left <= 0) ThrowTimeout(url);
  const int ms = static_cast<int>(std::min<long long>(left, INT_MAX));
  Require(WinHttpSetTimeouts(req, ms, ms, ms, ms), url);
  DWORD responseMs = static_cast<DWORD>(ms);
  // Not every implementation knows this one; the receive timeout then stands in.
  WinHttpSetOption(req, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseMs, sizeof responseMs);
}

// Uploads are read a buffer at a time: memory stays the same whatever their size.
constexpr std::size_t kUploadBuffer = 64 * 1024;

struct CloseFile {
  void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};
using FileHandle = std::unique_ptr<void, CloseFile>;

std::wstring WidePath(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), units);
  return out;
}

[[noreturn]] void ThrowFileError(const char* what, const std::string& path, TextView url, DWORD code = 0) {
  std::string detail = path;
  if (code) detail += ", Windows error " + std::to_string(code);
  throw MakeWebError(WebError::FileUnreadable, what, url, detail);
}

void Exchange::Write(HINTERNET req, TextView url, const char* data, std::size_t size) const {
  while (size > 0) {
    DWORD written = 0;
    LimitWaits(req, url);
    Require(WinHttpWriteData(req, data, static_cast<DWORD>(std::min(size, kUploadBuffer)), &written), url);
    CheckDeadline(url);
    if (written == 0) throw MakeWebError(WebError::Network, "The connection took no more of the request's body", url);
    data += written;
    size -= written;
  }
}

// The body's length is measured from the pieces first (files opened and
// held), then each piece is written in turn; a file that is shorter or
// longer by then stops the request rather than send a body of another length.
void Exchange::SendPieces(HINTERNET req, TextView url) const {
  struct Opened {
    FileHandle handle;
    std::uint64_t size = 0;
  };
  std::vector<Opened> files;
  std::uint64_t total = 0;
  for (const BodyPiece& piece : request.pieces) {
    if (piece.filePath.empty()) {
      total += piece.bytes.size();
      continue;
    }
    HANDLE handle = CreateFileW(WidePath(piece.filePath).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) ThrowFileError("A file to upload cannot be opened", piece.filePath, url, GetLastError());
    Opened opened{FileHandle(handle)};
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle, &size)) ThrowFileError("A file to upload cannot be measured", piece.filePath, url, GetLastError());
    opened.size = static_cast<std::uint64_t>(size.QuadPart);
    total += opened.size;
    files.push_back(std::move(opened));
  }
  if (total > 0xFFFFFFFFu)
    throw MakeWebError(WebError::FileUnreadable, "The request's body is larger than 4 GiB", url);
  const auto length = static_cast<DWORD>(total);
  LimitWaits(req, url);
  Require(WinHttpSendRequest(req, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, length, 0), url);
  std::vector<char> buffer(kUploadBuffer);
  std::size_t next = 0;
  for (const BodyPiece& piece : request.pieces) {
    if (piece.filePath.empty()) {
      Write(req, url, piece.bytes.data(), piece.bytes.size());
      continue;
    }
    Opened& file = files[next++];
    for (std::uint64_t left = file.size; left > 0;) {
      DWORD read = 0;
      const auto want = static_cast<DWORD>(std::min<std::uint64_t>(left, buffer.size()));
      if (!ReadFile(file.handle.get(), buffer.data(), want, &read, nullptr))
        ThrowFileError("A file to upload cannot be read", piece.filePath, url, GetLastError());
      if (read == 0) ThrowFileError("A file to upload became shorter while it was sent", piece.filePath, url);
      Write(req, url, buffer.data(), read);
      left -= read;
    }
    DWORD more = 0;
    if (ReadFile(file.handle.get(), buffer.data(), 1, &more, nullptr) && more > 0)
      ThrowFileError("A file to upload became longer while it was sent", piece.filePath, url);
  }
}

void Exchange::Run() {
  const Text url = CheckedUrl(request.url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwSchemeLength = parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength =
      static_cast<DWORD>(-1);
  Require(WinHttpCrackUrl(Wide(url), static_cast<DWORD>(url.size()), 0, &parts), url);
  const Text host(reinterpret_cast<const char16_t*>(parts.lpszHostName), parts.dwHostNameLength);
  const TextView path(reinterpret_cast<const char16_t*>(parts.lpszUrlPath), parts.dwUrlPathLength);
  Text target;
  if (path.empty() || path.front() != u'/') target = u"/";
  target += path;
  target.append(reinterpret_cast<const char16_t*>(parts.lpszExtraInfo), parts.dwExtraInfoLength);

  const InternetHandle connection(WinHttpConnect(session.get(), Wide(host), parts.nPort, 0));
  if (!connection) ThrowLastError(url);
  DWORD flags = WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY;
  if (parts.nScheme == INTERNET_SCHEME_HTTPS) flags |= WINHTTP_FLAG_SECURE;
  const InternetHandle handle(WinHttpOpenRequest(connection.get(), Wide(request.method), Wide(target),
                                                 nullptr, WINHTTP_NO_REFERER,
                                                 WINHTTP_DEFAULT_ACCEPT_TYPES, flags));
  if (!handle) ThrowLastError(url);
  HINTERNET req = handle.get();

  DWORD feature = WINHTTP_DISABLE_REDIRECTS;
  Require(WinHttpSetOption(req, WINHTTP_OPTION_DISABLE_FEATURE, &feature, sizeof feature), url);
  DWORD headerBytes = kMaxHeaderBytes;
  // Best effort: an implementation without the option has its own rule.
  WinHttpSetOption(req, WINHTTP_OPTION_MAX_RESPONSE_HEADER_SIZE, &headerBytes, sizeof headerBytes);
  // Compressed answers only where WinHTTP expands them itself; elsewhere
  // none is asked for.
  DWORD decompression = WINHTTP_DECOMPRESSION_FLAG_ALL;
  const bool decompressing =
      WinHttpSetOption(req, WINHTTP_OPTION_DECOMPRESSION, &decompression, sizeof decompression);
  if (allowInvalidCertificates && (flags & WINHTTP_FLAG_SECURE)) {
    DWORD ignore = SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_CN_INVALID |
                   SECURITY_FLAG_IGNORE_CERT_DATE_INVALID;
    Require(WinHttpSetOption(req, WINHTTP_OPTION_SECURITY_FLAGS, &ignore, sizeof ignore), url);
  }
  if (!deadline) Require(WinHttpSetTimeouts(req, 0, 0, 0, 0), url);

  Text headers = request.headers;
  if (!userAgent.empty()) {
    headers = WithoutHeader(headers, u"User-Agent");
    headers.append(u"User-Agent: ").append(userAgent).append(u"\r\n");
  }
  if (!headers.empty())
    Require(WinHttpAddRequestHeaders(req, Wide(headers), static_cast<DWORD>(headers.size()),
                                     WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE),
            url);
  if (request.pieces.empty()) {
    const auto length = static_cast<DWORD>(request.body.size());
    void* body = length ? const_cast<char*>(request.body.data()) : WINHTTP_NO_REQUEST_DATA;
    LimitWaits(req, url);
    Require(WinHttpSendRequest(req, WINHTTP_NO_ADDITIONAL_HEADERS, 0, body, length, length, 0), url);
  } else {
    SendPieces(req, url);
  }
  LimitWaits(req, url);
  Require(WinHttpReceiveResponse(req, nullptr), url);
  CheckDeadline(url);

  DWORD status = 0;
  DWORD size = sizeof status;
  Require(WinHttpQueryHeaders(req, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                              WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX),
          url);
  response.status = static_cast<long>(status);
  response.statusText = QueryText(req, WINHTTP_QUERY_STATUS_TEXT);
  response.headers = QueryText(req, WINHTTP_QUERY_RAW_HEADERS_CRLF);
  const std::size_t firstLine = response.headers.find(u"\r\n");
  response.headers.erase(0, firstLine == Text::npos ? response.headers.size() : firstLine + 2);
  while (response.headers.ends_with(u"\r\n\r\n")) response.headers.resize(response.headers.size() - 2);
  response.contentType = QueryText(req, WINHTTP_QUERY_CONTENT_TYPE);
  response.url = request.url;
  if (IsRedirect(response.status)) {
    const Text location = QueryText(req, WINHTTP_QUERY_LOCATION);
    if (!location.empty()) redirectTo = ResolveReference(request.url, location);
  }
  ReadBody(req, url, decompressing);
}

void Exchange::ReadBody(HINTERNET req, TextView url, bool decompressing) {
  // A Content-Length counts the bytes on the wire: compressed ones when
  // WinHTTP expands them, and then it cannot be checked here.
  const Text encoding = QueryText(req, WINHTTP_QUERY_CONTENT_ENCODING);
  const bool expanded = decompressing && !encoding.empty() && !EqualFoldingAscii<char16_t>(encoding, u"identity");
  // Read whatever the answer is, so that a malformed length fails it.
  const std::optional<std::uint64_t> given = DeclaredLength(req, url);
  std::optional<std::uint64_t> declared;
  if (given && !expanded && response.status != 204 && response.status != 304) declared = *given;
  const auto tooLarge = [&] {
    return MakeWebError(WebError::ResponseTooLarge,
                        "The response is larger than " + Count(kMaxResponseBytes) + " bytes", url);
  };
  if (declared && *declared > kMaxResponseBytes) throw tooLarge();

  std::string& body = response.body;
  for (;;) {
    // A body longer than its Content-Length ends there.
    if (declared && body.size() == *declared) break;
    DWORD available = 0;
    LimitWaits(req, url);
    Require(WinHttpQueryDataAvailable(req, &available), url);
    CheckDeadline(url);
    if (available == 0) break;
    std::size_t want = available;
    if (declared) want = std::min<std::uint64_t>(want, *declared - body.size());
    // One byte past the limit tells a body at the limit from one above it.
    want = std::min(want, kMaxResponseBytes + 1 - body.size());
    const std::size_t at = body.size();
    body.resize(at + want);
    DWORD read = 0;
    LimitWaits(req, url);
    Require(WinHttpReadData(req, body.data() + at, static_cast<DWORD>(want), &read), url);
    body.resize(at + read);
    if (body.size() > kMaxResponseBytes) throw tooLarge();
    CheckDeadline(url);
    if (read == 0) break;
  }
  if (declared && body.size() < *declared)
    throw MakeWebError(WebError::Network, "The connection closed before the whole body arrived", url,
                       Count(body.size()) + " of " + Count(*declared) + " bytes");
}

}  // namespace

WebSession::WebSession() : userAgent_(u"Pelmet WebClient/4.0") {
  session_.reset(WinHttpOpen(kDefaultAgent, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                             WINHTTP_NO_PROXY_BYPASS, 0),
                 CloseInternet{});
  if (!session_) ThrowLastError(u"");
}

WebSession::~WebSession() = default;

WebResponse WebSession::Send(WebRequest request) {
  std::optional<Deadline> deadline;
  if (timeoutSeconds_ > 0)
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds_);
  for (int redirects = 0;; ++redirects) {
    auto exchange = std::make_shared<Exchange>();
    exchange->session = session_;
    exchange->request = request;
    exchange->userAgent = userAgent_;
    exchange->allowInvalidCertificates = allowInvalidCertificates_;
    exchange->deadline = deadline;
    if (!deadline) {
      exchange->Run();
    } else if (!RunUntil([exchange] { exchange->Run(); }, *deadline)) {
      ThrowTimeout(request.url);
    }
    WebResponse& response = exchange->response;
    // A redirect without a Location is the answer itself.
    if (!exchange->redirectTo) return std::move(response);
    if (redirects == kMaxRedirects)
      throw MakeWebError(WebError::TooManyRedirects, "More than 20 redirects", request.url);
    if (response.status == 303 || ((response.status == 301 || response.status == 302) &&
                                   request.method == u"POST")) {
      request.method = u"GET";
      request.body.clear();
      request.pieces.clear();
      request.headers = WithoutHeader(request.headers, u"Content-Type");
    }
    request.url = std::move(*exchange->redirectTo);
  }
}

}  // namespace pelmet::dll
