// UTF-16 page bytes, as Notepad and Windows PowerShell 5 save them (with a
// byte-order mark), to the core's UTF-16 text.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string_view>

#include "pelmet/text.hpp"

namespace pelmet::tool {

enum class ByteOrder { LittleEndian, BigEndian };

// FF FE or FE FF at the start of `bytes`: the order of the units after it.
std::optional<ByteOrder> Utf16ByteOrderMark(std::string_view bytes) noexcept;
inline constexpr std::size_t kUtf16ByteOrderMarkSize = 2;

// Decodes UTF-16 bytes handed over in pieces cut anywhere, even inside a
// unit or between the two units of a pair: the text is the same however
// they are cut. A lone surrogate, and an odd byte at the very end, become
// U+FFFD, as the UTF-8 decoder makes every invalid sequence one U+FFFD;
// pairs stay pairs.
class Utf16Decoder {
 public:
  explicit Utf16Decoder(ByteOrder order) noexcept : order_(order) {}

  void Append(std::string_view bytes, Text& text);
  // What is still held at the end of the input.
  void Finish(Text& text);

 private:
  // Writes what `unit` completes at `out`; returns the position after it.
  char16_t* Put(char16_t unit, char16_t* out) noexcept;

  ByteOrder order_;
  std::optional<unsigned char> heldByte_;  // the first byte of a unit cut in two
  char16_t heldHigh_ = 0;                  // a high surrogate waiting for its low one
};

// The units of `bytes` (the byte-order mark already taken off).
Text DecodeUtf16(std::string_view bytes, ByteOrder order);

// DecodeUtf16 of `alreadyRead` (the bytes after the mark read so far) and what
// is left of `in`, read block by block. A read error ends the text early:
// the caller checks ferror.
Text ReadUtf16(std::FILE* in, ByteOrder order, std::size_t expectedBytes, std::string_view alreadyRead = {});

}  // namespace pelmet::tool
