#include "utf16.hpp"

#include <algorithm>
#include <memory>

#include "text/unicode.hpp"

namespace pelmet::tool {

using namespace pelmet::unicode;

std::optional<ByteOrder> Utf16ByteOrderMark(std::string_view bytes) noexcept {
  if (bytes.starts_with("\xFF\xFE")) return ByteOrder::LittleEndian;
  if (bytes.starts_with("\xFE\xFF")) return ByteOrder::BigEndian;
  return std::nullopt;
}

char16_t* Utf16Decoder::Put(char16_t unit, char16_t* out) noexcept {
  if (heldHigh_ != 0) {
    if (IsLowSurrogate(unit)) {
      *out++ = heldHigh_;
      *out++ = unit;
      heldHigh_ = 0;
      return out;
    }
    *out++ = static_cast<char16_t>(kReplacement);  // the high one was alone; `unit` starts afresh
    heldHigh_ = 0;
  }
  if (IsHighSurrogate(unit)) {
    heldHigh_ = unit;
  } else {
    *out++ = IsLowSurrogate(unit) ? static_cast<char16_t>(kReplacement) : unit;
  }
  return out;
}

void Utf16Decoder::Append(std::string_view bytes, Text& text) {
  auto unitOf = [this](unsigned char first, unsigned char second) {
    return static_cast<char16_t>(order_ == ByteOrder::LittleEndian ? first | (second << 8) : (first << 8) | second);
  };
  // Decoded piece by piece into a small buffer and appended; a piece of n
  // units gives at most n + 1 (a held high surrogate let go, then the unit).
  constexpr std::size_t kPieceUnits = 4096;
  char16_t piece[kPieceUnits + 2];
  std::size_t i = 0;
  if (heldByte_ && !bytes.empty()) {
    char16_t* const end = Put(unitOf(*heldByte_, static_cast<unsigned char>(bytes[0])), piece);
    text.append(piece, static_cast<std::size_t>(end - piece));
    heldByte_.reset();
    i = 1;
  }
  while (bytes.size() - i >= 2) {
    char16_t* out = piece;
    const std::size_t units = std::min(kPieceUnits, (bytes.size() - i) / 2);
    for (std::size_t k = 0; k < units; ++k, i += 2)
      out = Put(unitOf(static_cast<unsigned char>(bytes[i]), static_cast<unsigned char>(bytes[i + 1])), out);
    text.append(piece, static_cast<std::size_t>(out - piece));
  }
  if (i < bytes.size()) heldByte_ = static_cast<unsigned char>(bytes[i]);
}

void Utf16Decoder::Finish(Text& text) {
  if (heldHigh_ != 0) text += static_cast<char16_t>(kReplacement);
  if (heldByte_) text += static_cast<char16_t>(kReplacement);
  heldHigh_ = 0;
  heldByte_.reset();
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
