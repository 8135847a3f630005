// Charset labels as pages and servers write them ("UTF-8", "cp1251",
// "latin1") mapped to Windows code page numbers, after the WHATWG
// Encoding standard's table of labels.
#pragma once

#include <string_view>

namespace pelmet {

struct Charset {
  std::string_view name;  // the encoding's own name, lower case ("windows-1251")
  unsigned codePage;      // its Windows code page number
};

// The encoding a label names (case and surrounding white space ignored),
// or null for an unknown label.
const Charset* CharsetByLabel(std::string_view label) noexcept;

// The encoding the charset parameter of an HTTP Content-Type value names
// ("text/html; charset=utf-8"), or null when it names none known.
const Charset* CharsetOfContentType(std::string_view contentType);

// The encoding of a Windows code page number, or null when none is known.
const Charset* CharsetByCodePage(unsigned codePage) noexcept;

}  // namespace pelmet
