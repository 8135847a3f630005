// The HTTP response a web archive's response record holds, as the server
// sent it: its status, Content-Type and body, the body's transfer and
// content codings undone.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace pelmet::tool {

// A block that is no HTTP response, or whose body cannot be decoded: the
// message says why in a few words.
class ResponseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ArchivedResponse {
  long status = 0;
  std::string contentType;  // the last Content-Type header's value; empty without one
  std::string body;         // decoded; left empty when the Content-Type names no page
};

// Reads the response in `block`: the status line, the header lines (CR LF
// or LF), then the body, unchunked when Transfer-Encoding ends in chunked
// and decoded by each Content-Encoding, last first; only the body of a page
// (IsHtml) is read, another is left empty. The body holds at most
// `largestBody` bytes once decoded. Throws ResponseError.
ArchivedResponse ReadHttpResponse(std::string block, std::size_t largestBody);

// Whether the response is a page to read for forms: a text/html or
// application/xhtml+xml Content-Type, or none and a body that starts as
// an HTML document does.
bool IsHtml(const ArchivedResponse& response);

}  // namespace pelmet::tool
