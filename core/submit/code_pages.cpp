// The code pages the portable core knows: Windows-1252 and UTF-8.
#include "pelmet/code_page.hpp"
#include "text/unicode.hpp"

namespace pelmet {

namespace {

// Windows-1252's row 0x80-0x9F. The five bytes Windows leaves unassigned
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) round-trip to the C1 controls of the same
// number, as Windows' own conversion does; the other C1 controls have no byte.
int Windows1252HighRow(char32_t c) noexcept {
  switch (c) {
    case 0x20AC: return 0x80;
    case 0x0081: return 0x81;
    case 0x201A: return 0x82;
    case 0x0192: return 0x83;
    case 0x201E: return 0x84;
    case 0x2026: return 0x85;
    case 0x2020: return 0x86;
    case 0x2021: return 0x87;
    case 0x02C6: return 0x88;
    case 0x2030: return 0x89;
    case 0x0160: return 0x8A;
    case 0x2039: return 0x8B;
    case 0x0152: return 0x8C;
    case 0x008D: return 0x8D;
    case 0x017D: return 0x8E;
    case 0x008F: return 0x8F;
    case 0x0090: return 0x90;
    case 0x2018: return 0x91;
    case 0x2019: return 0x92;
    case 0x201C: return 0x93;
    case 0x201D: return 0x94;
    case 0x2022: return 0x95;
    case 0x2013: return 0x96;
    case 0x2014: return 0x97;
    case 0x02DC: return 0x98;
    case 0x2122: return 0x99;
    case 0x0161: return 0x9A;
    case 0x203A: return 0x9B;
    case 0x0153: return 0x9C;
    case 0x009D: return 0x9D;
    case 0x017E: return 0x9E;
    case 0x0178: return 0x9F;
    default: return -1;
  }
}

class Windows1252CodePage final : public CodePage {
 public:
  bool Encode(char32_t c, std::string& bytes) const override {
    // No best-fit: anything outside the 256 mapped characters has no byte.
    int byte = (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) ? static_cast<int>(c) : Windows1252HighRow(c);
    if (byte < 0) return false;
    bytes.push_back(static_cast<char>(byte));
    return true;
  }
};

class Utf8CodePage final : public CodePage {
 public:
  bool Encode(char32_t c, std::string& bytes) const override {
    if (unicode::IsSurrogate(c) || c > 0x10FFFF) return false;  // no character
    unicode::AppendUtf8(bytes, c);
    return true;
  }
};

}  // namespace

const CodePage& Windows1252() {
  static const Windows1252CodePage instance;
  return instance;
}

const CodePage& Utf8() {
  static const Utf8CodePage instance;
  return instance;
}

const CodePage* BuiltInCodePage(unsigned number) {
  switch (number) {
    case 1252: return &Windows1252();
    case 65001: return &Utf8();
    default: return nullptr;
  }
}

}  // namespace pelmet
