/*
 * Undoes what a server did to a response body. Unchunked reads a chunked body one size line at a
 * time, copying each chunk's data until the zero-size chunk. Decoded matches a lower-cased coding
 * name and passes gzip and deflate bodies to InflateWhole, with window bits that tell zlib which
 * wrapper to expect, turning its InflateError into CodingError.
 */
#include "warc/content_codings.hpp"

#include <charconv>

#include "text/ascii.hpp"
#include "warc/inflater.hpp"

namespace pelmet::tool {

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = LowerAscii(c);
  return lower;
}

}  // namespace

std::string Unchunked(std::string_view body) {
  std::string data;
  data.reserve(body.size());
  for (;;) {
    const std::size_t feed = body.find('\n');
    if (feed == std::string_view::npos) throw CodingError("a chunked body cut short");
    std::string_view sizeLine = body.substr(0, feed);
    body.remove_prefix(feed + 1);
    // Only the hex digits count: "1a;name=x\r" becomes "1a" here, then is trimmed, giving a chunk
    // of 26 bytes.
    sizeLine = sizeLine.substr(0, sizeLine.find(';'));  // chunk extensions
    while (!sizeLine.empty() && (sizeLine.back() == '\r' || sizeLine.back() == ' ' || sizeLine.back() == '\t'))
      sizeLine.remove_suffix(1);
    std::size_t size = 0;
    const auto [end, error] = std::from_chars(sizeLine.data(), sizeLine.data() + sizeLine.size(), size, 16);
    if (sizeLine.empty() || error != std::errc() || end != sizeLine.data() + sizeLine.size())
      throw CodingError("a chunk size that is no hex number");
    // Trailers after the zero-size chunk are never read, so they never reach the data.
    if (size == 0) return data;  // the last chunk; trailers follow
    if (size > body.size()) throw CodingError("a chunked body cut short");
    data.append(body.substr(0, size));
    body.remove_prefix(size);
    // The chunk's line end.
    if (body.starts_with("\r\n")) body.remove_prefix(2);
    else if (body.starts_with("\n")) body.remove_prefix(1);
    else throw CodingError("a chunk longer than its size");
  }
}

std::string Decoded(std::string body, std::string_view coding, std::size_t largest) {
  const std::string name = Lower(coding);
  try {
    if (name == "identity") return body;
    // 15 + 16 makes zlib expect a gzip header and trailer.
    if (name == "gzip" || name == "x-gzip") return InflateWhole(body, 15 + 16, largest);
    if (name == "deflate") {
      // zlib data starts with a header whose 16 bits are a multiple of 31.
      const bool zlib = body.size() >= 2 && (static_cast<unsigned char>(body[0]) & 0x0f) == 8 &&
                        ((static_cast<unsigned char>(body[0]) << 8) | static_cast<unsigned char>(body[1])) % 31 == 0;
      // A first byte whose low four bits are 8 (deflate) and a first 16 bits divisible by 31 mean
      // zlib data, as with 0x78 0x9c (0x789c is 30876, 31 times 996). Anything else is inflated as
      // raw deflate.
      return InflateWhole(body, zlib ? 15 : -15, largest);
    }
  } catch (const InflateError& error) {
    throw CodingError("its " + name + " content: " + error.what());
  }
  throw CodingError("a content coding not read here: " + name);
}

}  // namespace pelmet::tool
