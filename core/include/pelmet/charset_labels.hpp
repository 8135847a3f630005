// Charset labels as pages and servers write them ("UTF-8", "cp1251",
// "latin1") mapped to the encodings of the WHATWG Encoding Standard, by its
// table of labels, and to Windows code page numbers.
#pragma once

#include <span>
#include <string_view>

namespace pelmet {

// Which of the standard's decoders and encoders an encoding has.
enum class Codec : unsigned char {
  Utf8, Utf16Le, Utf16Be, SingleByte, Gbk, Gb18030, Big5, EucJp, Iso2022Jp, ShiftJis, EucKr, XUserDefined, Replacement
};

struct Charset {
  std::string_view name;  // the encoding's own name, lower case ("windows-1251")
  unsigned codePage;      // its Windows code page number (or the one given to it where Windows has none; 0 for replacement)
  bool windowsAnsi;       // a Windows system's ANSI code page: Windows' own conversion decides its bytes
  Codec codec;

  // Each character's bytes stand on their own (not ISO-2022-JP's shifts).
  constexpr bool Stateless() const noexcept { return codec != Codec::Iso2022Jp; }
};

// Every encoding known, in ascending order of code page number: the one
// table behind labels, names and code page numbers.
std::span<const Charset> Charsets() noexcept;

// The encoding's name as the standard writes it ("UTF-8", "Shift_JIS",
// "windows-1251"): what a form's "_charset_" field sends.
std::string_view StandardName(const Charset& charset) noexcept;

// The encoding a label names (case and surrounding white space ignored),
// or null for an unknown label.
const Charset* CharsetByLabel(std::string_view label) noexcept;

// The encoding the charset parameter of an HTTP Content-Type value names
// ("text/html; charset=utf-8"), or null when it names none known.
const Charset* CharsetOfContentType(std::string_view contentType);

// The encoding of a Windows code page number, or null when none is known
// (or for 0).
const Charset* CharsetByCodePage(unsigned codePage) noexcept;

}  // namespace pelmet
