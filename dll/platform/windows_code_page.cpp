/*
 * Converts between text and Windows code pages through the platform's WideCharToMultiByte and
 * MultiByteToWideChar. WindowsCodePage encodes one code point at a time, and EncodeText walks
 * UTF-16 text, joins surrogate pairs so each Encode call gets a whole code point, and writes "?"
 * where Encode fails. DecodeBytes handles the two UTF-16 code pages itself and hands every other
 * page to the platform.
 */
#include "platform/windows_code_page.hpp"

#include <windows.h>

#include <climits>
#include <new>

#include "text/unicode.hpp"

namespace pelmet::dll {

namespace {

// Code pages that refuse the no-best-fit flag and the used-default report.
bool TakesNoFlags(unsigned number) noexcept {
  // For these pages the platform fails the call when the flag or the used-default pointer is
  // given, so they are converted with neither, and a character they lack cannot be caught through
  // usedDefault.
  return number == 42 || number == 54936 || number == 65000 || (number >= 50220 && number <= 50229) ||
         (number >= 57002 && number <= 57011) || number == 52936;
}

}  // namespace

bool WindowsCodePage::Encode(char32_t codePoint, std::string& bytes) const {
  if (number_ == 65001) return Utf8().Encode(codePoint, bytes);
  // Lone surrogates and values past U+10FFFF have no UTF-16 form to hand the platform, so they
  // fail before the call.
  if (unicode::IsSurrogate(codePoint) || codePoint > 0x10FFFF) return false;
  char16_t units[2];
  const int count = static_cast<int>(unicode::PutUtf16(units, codePoint) - units);
  char out[16];
  BOOL usedDefault = FALSE;
  const bool plain = TakesNoFlags(number_);
  const int written = WideCharToMultiByte(number_, plain ? 0 : WC_NO_BEST_FIT_CHARS,
                                          reinterpret_cast<const WCHAR*>(units), count, out, sizeof out,
                                          nullptr, plain ? nullptr : &usedDefault);
  // Under WC_NO_BEST_FIT_CHARS a character the page lacks becomes the default character and sets
  // usedDefault; returning false lets EncodeText write "?" instead.
  if (written <= 0 || usedDefault) return false;
  bytes.append(out, static_cast<std::size_t>(written));
  return true;
}

bool IsCodePageAvailable(unsigned number) noexcept {
  // These three are converted without asking the platform; 0 is refused because it names the
  // system's default page rather than one page.
  if (number == 1200 || number == 1201 || number == 65001) return true;
  CPINFO info;
  return number != 0 && GetCPInfo(number, &info);
}

std::string EncodeText(TextView text, const CodePage& codePage) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // A high surrogate followed by a low one is one code point, e.g. D83D DE00 gives U+1F600; an
    // unpaired surrogate goes alone, fails Encode and becomes "?".
    if (unicode::IsHighSurrogate(text[i]) && i + 1 < text.size() && unicode::IsLowSurrogate(text[i + 1])) {
      c = unicode::CombineSurrogates(text[i], text[i + 1]);
      ++i;
    }
    if (!codePage.Encode(c, bytes)) bytes.push_back('?');
  }
  return bytes;
}

Text DecodeBytes(std::string_view bytes, unsigned codePage) {
  if (codePage == 1200 || codePage == 1201) {
    // Two bytes per unit: bytes 41 00 give U+0041 under 1200, bytes 00 41 give it under 1201.
    Text text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto a = static_cast<unsigned char>(bytes[2 * i]);
      const auto b = static_cast<unsigned char>(bytes[2 * i + 1]);
      text[i] = static_cast<char16_t>(codePage == 1200 ? a | (b << 8) : (a << 8) | b);
    }
    // A dangling last byte cannot make a unit and is shown as the replacement character.
    if (bytes.size() % 2) text.push_back(unicode::kReplacement);
    return text;
  }
  if (bytes.empty()) return {};
  if (bytes.size() > INT_MAX) throw std::bad_alloc();
  const int size = static_cast<int>(bytes.size());
  // The first call, with no buffer, measures the result; the second fills exactly that many units.
  const int length = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
  if (length <= 0) return {};
  Text text(static_cast<std::size_t>(length), u'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), size, reinterpret_cast<WCHAR*>(text.data()), length);
  return text;
}

}  // namespace pelmet::dll
