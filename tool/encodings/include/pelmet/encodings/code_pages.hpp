// Every code page a query can be escaped in: the Windows ANSI code pages,
// UTF-8 and the code pages of the single-state encodings pages declare.
#pragma once

#include <span>
#include <string_view>


namespace pelmet::encodings {

struct CodePageInfo {
  unsigned number;          // the Windows number (28592), or the one given to it where Windows has none
  std::string_view name;    // the encoding's name as pages label it ("iso-8859-2")
  bool windowsAnsi;         // a Windows system's ANSI code page: Windows' own conversion decides
};

// Every code page known here, in ascending order of number: the ones
// pelmet::BuiltInCodePage gives.
std::span<const CodePageInfo> KnownCodePages() noexcept;

}  // namespace pelmet::encodings
