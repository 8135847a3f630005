#include "page_reading.hpp"

#include "utf16.hpp"
#include "utf8.hpp"

namespace pelmet::tool {

Text DecodePage(std::string_view bytes) {
  if (const auto order = Utf16ByteOrderMark(bytes))
    return DecodeUtf16(bytes.substr(kUtf16ByteOrderMarkSize), *order);
  return DecodeUtf8(bytes);
}

Text ReadPageText(std::FILE* in, std::size_t expectedBytes) {
  // Two bytes tell; when they are no UTF-16 mark, they are the first of the UTF-8.
  char head[kUtf16ByteOrderMarkSize];
  const std::size_t got = std::fread(head, 1, sizeof head, in);
  const std::string_view start(head, got);
  if (const auto order = Utf16ByteOrderMark(start)) return ReadUtf16(in, *order, expectedBytes);
  return ReadUtf8(in, expectedBytes, start);
}

}  // namespace pelmet::tool
