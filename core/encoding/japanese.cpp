// Shift_JIS, EUC-JP and ISO-2022-JP, over index jis0208 (and jis0212 for
// EUC-JP's three-byte characters).
#include "encoding/codecs.hpp"
#include "encoding/index_pointers.hpp"
#include "encoding/tables/indexes.hpp"

namespace pelmet::codecs {

using encoding_tables::Jis0208Index;

namespace {

// Bytes 0xA1 to 0xDF map onto these 63 characters, so 0xA1 gives U+FF61 and 0xDF gives U+FF9F.
constexpr char32_t kHalfwidthKatakanaFirst = 0xFF61;  // U+FF61-U+FF9F

}  // namespace

char16_t* DecodeShiftJis(std::string_view bytes, char16_t* out) noexcept {
  const auto index = Jis0208Index();
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned byte = ByteAt(bytes, i++);
    // Byte 0x80 passes through as U+0080, and EncodeShiftJis writes it back the same way.
    if (byte <= 0x80) {
      *out++ = static_cast<char16_t>(byte);
    } else if (InRange(byte, 0xA1, 0xDF)) {
      *out++ = static_cast<char16_t>(kHalfwidthKatakanaFirst - 0xA1 + byte);
    } else if (InRange(byte, 0x81, 0x9F) || InRange(byte, 0xE0, 0xFC)) {
      // Any trail byte outside 0x40-0x7E and 0x80-0xFC makes the lookup return 0, which PutPair
      // turns into an error.
      out = PutPair(bytes, i, out, [&](unsigned trail) -> char32_t {
        if (!InRange(trail, 0x40, 0x7E) && !InRange(trail, 0x80, 0xFC)) return 0;
        // Example: lead 0x88 with trail 0x9F gives 7 * 188 + (0x9F - 0x41) = 1316 + 94 = 1410.
        const unsigned pointer = ShiftJisPairPointer(byte, trail);
        // Windows' end-user-defined characters, kept by every browser.
        if (InRange(pointer, 8836, 10715)) return 0xE000 - 8836 + pointer;
        // A pointer past the end of the index, or one with no character, gives 0 and so U+FFFD.
        return IndexCodePoint(index, pointer);
      });
    } else {
      *out++ = kReplacement;
    }
  }
  return out;
}

char16_t* DecodeEucJp(std::string_view bytes, char16_t* out) noexcept {
  const auto jis0208 = Jis0208Index();
  const auto jis0212 = encoding_tables::Jis0212Index();
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned byte = ByteAt(bytes, i++);
    if (IsAscii(byte)) {
      *out++ = static_cast<char16_t>(byte);
    } else if (byte == 0x8E) {
      // 0x8E followed by 0xA1 gives U+FF61, the same character as Shift_JIS's single byte 0xA1.
      out = PutPair(bytes, i, out, [](unsigned trail) -> char32_t {
        return InRange(trail, 0xA1, 0xDF) ? kHalfwidthKatakanaFirst - 0xA1 + trail : 0;
      });
    } else if (byte == 0x8F && i < bytes.size() && InRange(ByteAt(bytes, i), 0xA1, 0xFE)) {
      // Three bytes: 0x8F, then a JIS X 0212 pair.
      const unsigned lead = ByteAt(bytes, i++);
      out = PutPair(bytes, i, out, [&](unsigned trail) -> char32_t {
        // Example: lead 0xB0 with trail 0xA1 gives (0xB0 - 0xA1) * 94 + 0 = 1410 in jis0212.
        return InRange(trail, 0xA1, 0xFE) ? IndexCodePoint(jis0212, (lead - 0xA1) * 94 + trail - 0xA1) : 0;
      });
    } else if (byte == 0x8F || InRange(byte, 0xA1, 0xFE)) {
      out = PutPair(bytes, i, out, [&](unsigned trail) -> char32_t {
        // A 0x8F that reaches this branch had no valid JIS X 0212 lead byte after it, so it is
        // always an error. Its next byte is still read again if it is ASCII.
        if (byte == 0x8F || !InRange(trail, 0xA1, 0xFE)) return 0;
        // Example: 0xB0 0xA1 gives pointer 1410 in jis0208, the same pointer as Shift_JIS 0x88
        // 0x9F.
        return IndexCodePoint(jis0208, (byte - 0xA1) * 94 + trail - 0xA1);
      });
    } else {
      *out++ = kReplacement;
    }
  }
  return out;
}

char16_t* DecodeIso2022Jp(std::string_view bytes, char16_t* out) noexcept {
  enum class State { Ascii, Roman, Katakana, LeadByte, TrailByte, EscapeStart, Escape };
  const auto index = Jis0208Index();
  State state = State::Ascii;
  State outputState = State::Ascii;  // where an escape that is none goes back to
  unsigned leading = 0;
  bool output = false;  // nothing since the last escape: two escapes in a row are an error
  // The loop makes one more pass with atEnd set and the byte 0, so a state still waiting for bytes
  // writes its error before an output state returns.
  for (std::size_t i = 0;;) {
    const bool atEnd = i == bytes.size();
    const unsigned byte = atEnd ? 0 : ByteAt(bytes, i++);
    switch (state) {
      case State::Ascii:
      case State::Roman:
      case State::Katakana:
      case State::LeadByte:
        if (atEnd) return out;
        if (byte == 0x1B) {
          state = State::EscapeStart;
          continue;
        }
        // Any byte read in an output state, even one that is an error, clears `output`, so a later
        // escape is not counted as a second escape in a row.
        output = false;
        if (state == State::LeadByte) {
          // A valid lead byte is held in `leading` until its trail arrives; any other byte is an
          // error on its own.
          if (InRange(byte, 0x21, 0x7E)) {
            leading = byte;
            state = State::TrailByte;
          } else {
            *out++ = kReplacement;
          }
        } else if (state == State::Katakana) {
          *out++ = InRange(byte, 0x21, 0x5F) ? static_cast<char16_t>(kHalfwidthKatakanaFirst - 0x21 + byte) : kReplacement;
        } else if (!IsAscii(byte) || byte == 0x0E || byte == 0x0F) {
          *out++ = kReplacement;
        } else if (state == State::Roman && byte == 0x5C) {
          *out++ = 0x00A5;
        } else if (state == State::Roman && byte == 0x7E) {
          *out++ = 0x203E;
        } else {
          *out++ = static_cast<char16_t>(byte);
        }
        continue;
      case State::TrailByte: {
        // An ESC in trail position still gives U+FFFD for the pair and then starts an escape. At
        // the end of the input the pair also gives U+FFFD, and the next pass returns from
        // LeadByte.
        state = byte == 0x1B && !atEnd ? State::EscapeStart : State::LeadByte;
        // Example: leading 0x30 with trail 0x21 gives pointer 15 * 94 = 1410, the same character
        // as Shift_JIS 0x88 0x9F.
        const char32_t codePoint =
            !atEnd && InRange(byte, 0x21, 0x7E) ? IndexCodePoint(index, (leading - 0x21) * 94 + byte - 0x21) : 0;
        *out++ = codePoint ? static_cast<char16_t>(codePoint) : kReplacement;
        continue;
      }
      case State::EscapeStart:
        // ESC must be followed by '$' (0x24) or '(' (0x28); that byte is kept in `leading` to be
        // read with the next byte.
        if (!atEnd && (byte == 0x24 || byte == 0x28)) {
          leading = byte;
          state = State::Escape;
          continue;
        }
        // The byte is not consumed, so it is read again in the restored state after the U+FFFD.
        if (!atEnd) --i;  // read again
        output = false;
        state = outputState;
        *out++ = kReplacement;
        continue;
      case State::Escape: {
        const unsigned lead = leading;
        leading = 0;
        State next = State::Escape;  // none
        // ESC ( B selects ASCII, ESC ( J Roman, ESC ( I Katakana, and ESC $ @ or ESC $ B selects
        // JIS X 0208 pairs.
        if (!atEnd && lead == 0x28 && byte == 0x42) next = State::Ascii;
        if (!atEnd && lead == 0x28 && byte == 0x4A) next = State::Roman;
        if (!atEnd && lead == 0x28 && byte == 0x49) next = State::Katakana;
        if (!atEnd && lead == 0x24 && (byte == 0x40 || byte == 0x42)) next = State::LeadByte;
        if (next != State::Escape) {
          state = outputState = next;
          // Two escapes with nothing between them give one U+FFFD: ESC ( B ESC ( J writes U+FFFD
          // when the second escape is taken.
          if (output) *out++ = kReplacement;
          output = true;
          continue;
        }
        // Stepping back 2 rereads both the '$' or '(' and this byte in the restored state; at the
        // end of the input only the '$' or '(' is left to reread.
        i -= atEnd ? 1 : 2;  // the byte after the escape, and this one, are read again
        output = false;
        state = outputState;
        *out++ = kReplacement;
        continue;
      }
    }
  }
}

bool EncodeShiftJis(char32_t codePoint, std::string& out) {
  // Code points up to U+0080 are written as single bytes, matching how the decoder reads byte
  // 0x80.
  if (codePoint <= 0x80) {
    PutByte(out, codePoint);
    return true;
  }
  if (codePoint == 0x00A5 || codePoint == 0x203E) {
    PutByte(out, codePoint == 0x00A5 ? 0x5C : 0x7E);
    return true;
  }
  // U+FF61 is written as 0xA1 and U+FF9F as 0xDF, the reverse of the decoder's single-byte
  // katakana.
  if (InRange(codePoint, 0xFF61, 0xFF9F)) {
    PutByte(out, codePoint - 0xFF61 + 0xA1);
    return true;
  }
  // U+2212 has no entry of its own here and is written as U+FF0D's bytes.
  const auto pointer = ShiftJisPointer(codePoint == 0x2212 ? 0xFF0D : codePoint);
  if (!pointer) return false;
  // Example: pointer 1410 gives lead 7, written as 7 + 0x81 = 0x88, and trail 94, written as 94 +
  // 0x41 = 0x9F.
  PutShiftJisPair(out, *pointer);
  return true;
}

bool EncodeEucJp(char32_t codePoint, std::string& out) {
  if (IsAscii(codePoint)) {
    PutByte(out, codePoint);
    return true;
  }
  if (codePoint == 0x00A5 || codePoint == 0x203E) {
    PutByte(out, codePoint == 0x00A5 ? 0x5C : 0x7E);
    return true;
  }
  if (InRange(codePoint, 0xFF61, 0xFF9F)) {
    PutByte(out, 0x8E);
    PutByte(out, codePoint - 0xFF61 + 0xA1);
    return true;
  }
  // Unlike Shift_JIS, this uses the whole of jis0208, pointers 8272-8835 included.
  const auto pointer = Jis0208Pointer(codePoint == 0x2212 ? 0xFF0D : codePoint);
  if (!pointer) return false;
  // Example: pointer 1410 gives 1410 / 94 = 15, so 0xB0, and a remainder of 0, so 0xA1.
  PutByte(out, *pointer / 94 + 0xA1);
  PutByte(out, *pointer % 94 + 0xA1);
  return true;
}

bool EncodeIso2022Jp(char32_t codePoint, Iso2022JpState& state, std::string& out) {
  using enum Iso2022JpState;
  // Each turn either writes the character or changes the state once and
  // turns again with the same character, as the standard's "restore" does.
  for (;;) {
    if (state != Jis0208 && (codePoint == 0x0E || codePoint == 0x0F || codePoint == 0x1B)) return false;
    if (state == Ascii && IsAscii(codePoint)) {
      PutByte(out, codePoint);
      return true;
    }
    // Roman passes ASCII through except 0x5C and 0x7E, whose bytes stand for U+00A5 and U+203E in
    // that state.
    if (state == Roman && ((IsAscii(codePoint) && codePoint != 0x5C && codePoint != 0x7E) || codePoint == 0x00A5 ||
                           codePoint == 0x203E)) {
      PutByte(out, codePoint == 0x00A5 ? 0x5C : codePoint == 0x203E ? 0x7E : codePoint);
      return true;
    }
    // Any ASCII that the current state cannot write, such as 0x5C while in Roman, escapes to ASCII
    // first.
    if (IsAscii(codePoint)) {
      state = Ascii;
      out += "\x1B(B";
      continue;
    }
    if (codePoint == 0x00A5 || codePoint == 0x203E) {
      state = Roman;
      out += "\x1B(J";
      continue;
    }
    char32_t character = codePoint == 0x2212 ? 0xFF0D : codePoint;
    // Halfwidth katakana has no state of its own here; it is mapped through Iso2022JpKatakanaIndex
    // and then encoded as a jis0208 pair.
    if (InRange(character, 0xFF61, 0xFF9F))
      character = encoding_tables::Iso2022JpKatakanaIndex()[character - 0xFF61];
    const auto pointer = Jis0208Pointer(character);
    // Outside Jis0208 a miss returns at once. In Jis0208 the output first returns to ASCII, and
    // the next turn then returns false.
    if (!pointer) {
      if (state != Jis0208) return false;
      state = Ascii;
      out += "\x1B(B";
      continue;
    }
    if (state != Jis0208) {
      state = Jis0208;
      out += "\x1B$B";
      continue;
    }
    // Example: pointer 1410 gives 15 + 0x21 = 0x30 and 0 + 0x21 = 0x21.
    PutByte(out, *pointer / 94 + 0x21);
    PutByte(out, *pointer % 94 + 0x21);
    return true;
  }
}

void FinishIso2022Jp(Iso2022JpState& state, std::string& out) {
  // Output that ends in Roman or Jis0208 gets ESC ( B; output already in ASCII gets nothing.
  if (state == Iso2022JpState::Ascii) return;
  state = Iso2022JpState::Ascii;
  out += "\x1B(B";
}

}  // namespace pelmet::codecs
