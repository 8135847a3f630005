#include "utf16.hpp"

#include <algorithm>
#include <memory>

namespace pelmet::tool {

std::optional<ByteOrder> Utf16ByteOrderMark(std::string_view bytes) noexcept {
  if (bytes.starts_with("\xFF\xFE")) return ByteOrder::LittleEndian;
  if (bytes.starts_with("\xFE\xFF")) return ByteOrder::BigEndian;
  return std::nullopt;
}

Text DecodeUtf16(std::string_view bytes, ByteOrder order) {
  Text text;
  text.reserve(bytes.size() / 2 + 1);
  Utf16Decoder decoder(order);
  decoder.Append(bytes, text);
  decoder.Finish(text);
  return text;
}

Text ReadUtf16(std::FILE* in, ByteOrder order, std::size_t expectedBytes, std::string_view alreadyRead) {
  constexpr std::size_t kBlock = 1 << 16;
  const auto buffer = std::make_unique_for_overwrite<char[]>(kBlock);
  Text text;
  text.reserve(expectedBytes / 2 + 1);
  Utf16Decoder decoder(order);
  decoder.Append(alreadyRead, text);
  for (;;) {
    const std::size_t got = std::fread(buffer.get(), 1, kBlock, in);
    decoder.Append(std::string_view(buffer.get(), got), text);
    if (got < kBlock) break;  // the end, or an error
  }
  decoder.Finish(text);
  return text;
}

}  // namespace pelmet::tool
