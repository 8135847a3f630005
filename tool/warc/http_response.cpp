/*
 * Reads an archived HTTP response in two passes over one string. The header loop takes the status
 * line, then collects Content-Type and the listed transfer and content codings up to the blank
 * line. Unless the Content-Type names another type, the header is then cut off, and a final
 * chunked transfer coding and every other coding are undone, last first. CodingError from the
 * decoders surfaces as ResponseError. IsHtml decides afterwards from the Content-Type or, without
 * one, from how the body starts.
 */
#include "warc/http_response.hpp"

#include <charconv>
#include <string_view>
#include <vector>

#include "text/ascii.hpp"
#include "warc/content_codings.hpp"

namespace pelmet::tool {

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = LowerAscii(c);
  return lower;
}

std::string_view Trimmed(std::string_view text) noexcept {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// The comma-separated members of a header value, in order, trimmed and lower-cased.
void AddListMembers(std::string_view value, std::vector<std::string>& members) {
  while (!value.empty()) {
    const std::size_t comma = value.find(',');
    const std::string_view member = Trimmed(value.substr(0, comma));
    if (!member.empty()) members.push_back(Lower(member));
    value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
  }
}

// "HTTP/1.1 200 OK": the status, or nothing.
long StatusOf(std::string_view line) {
  if (!line.starts_with("HTTP/")) throw ResponseError("no HTTP status line");
  const std::size_t space = line.find(' ');
  if (space == std::string_view::npos) throw ResponseError("an HTTP status line without a status");
  // The three characters after the first space: "HTTP/1.1 200 OK" gives "200". A short code, one
  // with a non-digit in it, or one below 100 such as "099" throws.
  const std::string_view code = line.substr(space + 1, 3);
  long status = 0;
  const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), status);
  if (code.size() != 3 || error != std::errc() || end != code.data() + code.size() || status < 100)
    throw ResponseError("an HTTP status line without a status");
  return status;
}

bool IsHtmlType(std::string_view contentType) {
  // Parameters are dropped first, so "Text/HTML; charset=utf-8" compares as "text/html".
  const std::string type = Lower(Trimmed(contentType.substr(0, contentType.find(';'))));
  return type == "text/html" || type == "application/xhtml+xml";
}

}  // namespace

ArchivedResponse ReadHttpResponse(std::string block, std::size_t largestBody) {
  ArchivedResponse response;
  std::vector<std::string> transferCodings;
  std::vector<std::string> contentCodings;
  // Checked before any header is looked for, so a block that is not an HTTP response throws at
  // once.
  if (!block.starts_with("HTTP/")) throw ResponseError("no HTTP status line");
  std::size_t at = 0;
  bool statusLine = true;
  for (;;) {
    const std::size_t feed = block.find('\n', at);
    // A header with no blank line after it throws, and leaves no body to read.
    if (feed == std::string::npos) throw ResponseError("an HTTP header cut short");
    std::string_view line = std::string_view(block).substr(at, feed - at);
    at = feed + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (statusLine) {
      response.status = StatusOf(line);
      statusLine = false;
      continue;
    }
    if (line.empty()) break;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;  // as browsers do: a line that is no header is passed over
    const std::string name = Lower(Trimmed(line.substr(0, colon)));
    const std::string_view value = Trimmed(line.substr(colon + 1));
    // A later Content-Type header replaces an earlier one.
    if (name == "content-type") response.contentType = std::string(value);
    else if (name == "transfer-encoding") AddListMembers(value, transferCodings);
    else if (name == "content-encoding") AddListMembers(value, contentCodings);
  }
  // Only a page is worth decoding: a body of another type is left out.
  if (!response.contentType.empty() && !IsHtmlType(response.contentType)) return response;
  // `at` is just past the blank line, so only the body is left in the block.
  block.erase(0, at);
  try {
    // Only a last "chunked" is undone here. With "Transfer-Encoding: gzip, chunked", the body is
    // unchunked, and gzip then joins the content codings to be undone first.
    if (!transferCodings.empty() && transferCodings.back() == "chunked") {
      block = Unchunked(block);
      transferCodings.pop_back();
    }
    // Codings other than chunked on the transfer come after the content's.
    contentCodings.insert(contentCodings.end(), transferCodings.begin(), transferCodings.end());
    // Undone in reverse order of listing: "Content-Encoding: deflate, gzip" is gunzipped first,
    // then inflated.
    for (auto coding = contentCodings.rbegin(); coding != contentCodings.rend(); ++coding)
      block = Decoded(std::move(block), *coding, largestBody);
  } catch (const CodingError& error) {
    throw ResponseError(error.what());
  }
  // Bodies with no coding, or only unchunked, never pass through Decoded's bound, so it is checked
  // here. The message shows the bound in whole MiB, rounded down.
  if (block.size() > largestBody)
    throw ResponseError("a body larger than " + std::to_string(largestBody >> 20) + " MiB");
  response.body = std::move(block);
  return response;
}

bool IsHtml(const ArchivedResponse& response) {
  if (!response.contentType.empty()) return IsHtmlType(response.contentType);
  std::string_view body = response.body;
  while (!body.empty() && (body.front() == ' ' || body.front() == '\t' || body.front() == '\r' || body.front() == '\n'))
    body.remove_prefix(1);
  // Fourteen characters is the length of "<!doctype html". After leading white space is skipped,
  // "\n  <HTML>" starts with "<html" and counts as a page.
  const std::string start = Lower(body.substr(0, 14));
  return start.starts_with("<!doctype html") || start.starts_with("<html");
}

}  // namespace pelmet::tool
