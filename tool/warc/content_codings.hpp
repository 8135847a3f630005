// Undoing what a server did to a body on the way: chunked transfer coding,
// and the gzip and deflate content codings.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pelmet::tool {

// A body that cannot be undone: the message says why in a few words.
class CodingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The data of a chunked body, trailers dropped. Throws CodingError for a
// chunk size that is no hex number and for a body cut short.
std::string Unchunked(std::string_view body);

// The body decoded by one content coding ("gzip", "x-gzip", "deflate",
// "identity", any case), at most `largest` bytes of it. "deflate" is zlib
// data, or raw deflate as some servers send it. Throws CodingError for
// another coding, damaged data and a larger body.
std::string Decoded(std::string body, std::string_view coding, std::size_t largest);

}  // namespace pelmet::tool
