// UTF-16 bytes to the core's UTF-16 text, as the Encoding Standard's shared
// UTF-16 decoder reads them, from bytes handed over in pieces cut anywhere.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

#include "text/unicode.hpp"

namespace pelmet::unicode {

enum class ByteOrder { LittleEndian, BigEndian };

// The text is the same however the bytes are cut, even inside a unit or
// between the two units of a pair. A lone surrogate becomes U+FFFD, and so
// does what is left unfinished at the end (an odd byte, a high surrogate, or
// both: one U+FFFD); pairs stay pairs.
class Utf16Decoder {
 public:
  explicit Utf16Decoder(ByteOrder order) noexcept : order_(order) {}

  void Append(std::string_view bytes, Text& text) {
    // Decoded piece by piece into a small buffer and appended; a piece of n
    // units gives at most n + 1 (a held high surrogate let go, then the unit).
    constexpr std::size_t kPieceUnits = 4096;
    char16_t piece[kPieceUnits + 2];
    std::size_t i = 0;
    if (heldByte_ && !bytes.empty()) {
      char16_t* const end = Put(UnitOf(*heldByte_, static_cast<unsigned char>(bytes[0])), piece);
      text.append(piece, static_cast<std::size_t>(end - piece));
      heldByte_.reset();
      i = 1;
    }
    while (bytes.size() - i >= 2) {
      char16_t* out = piece;
      const std::size_t units = std::min(kPieceUnits, (bytes.size() - i) / 2);
      for (std::size_t k = 0; k < units; ++k, i += 2)
        out = Put(UnitOf(static_cast<unsigned char>(bytes[i]), static_cast<unsigned char>(bytes[i + 1])), out);
      text.append(piece, static_cast<std::size_t>(out - piece));
    }
    if (i < bytes.size()) heldByte_ = static_cast<unsigned char>(bytes[i]);
  }

  // What is still held at the end of the input.
  void Finish(Text& text) {
    if (heldHigh_ != 0 || heldByte_) text += static_cast<char16_t>(kReplacement);
    heldHigh_ = 0;
    heldByte_.reset();
  }

 private:
  char16_t UnitOf(unsigned char first, unsigned char second) const noexcept {
    return static_cast<char16_t>(order_ == ByteOrder::LittleEndian ? first | (second << 8) : (first << 8) | second);
  }

  // Writes what `unit` completes at `out`; returns the position after it.
  char16_t* Put(char16_t unit, char16_t* out) noexcept {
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
    if (IsHighSurrogate(unit))
      heldHigh_ = unit;
    else
      *out++ = IsLowSurrogate(unit) ? static_cast<char16_t>(kReplacement) : unit;
    return out;
  }

  ByteOrder order_;
  std::optional<unsigned char> heldByte_;  // the first byte of a unit cut in two
  char16_t heldHigh_ = 0;                  // a high surrogate waiting for its low one
};

}  // namespace pelmet::unicode
