// Locale-independent upper-casing of keywords read from tags (METHOD, TYPE).
#pragma once

#include <string_view>

#include "pelmet/text.hpp"

namespace pelmet::scan {

// Unicode simple upper-case mapping, one code point at a time: the same
// result under every user locale ("i" gives "I", "ß" stays "ß"). Valid
// surrogate pairs map as one character; lone surrogates stay as they are.
Text UpperCase(TextView text);

}  // namespace pelmet::scan

namespace pelmet::scan {

// True when UpperCase(text) equals `upperAscii`, without building it. Only
// ASCII letters and the two letters that upper-case to ASCII ("ı" to "I",
// "ſ" to "S") can match.
bool UpperCaseEquals(TextView text, std::string_view upperAscii) noexcept;

}  // namespace pelmet::scan
