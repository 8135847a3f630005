// Text as a fuzzer's report shows it: quoted, printable ASCII as itself and
// every other code unit as \uXXXX, so that a finding reads the same in any
// terminal.
#pragma once

#include <cstdio>
#include <string>

#include "pelmet/text.hpp"

namespace pelmet::fuzz {

inline std::string Show(const Text& text) {
  std::string out = "\"";
  for (const char16_t c : text) {
    if (c >= 0x20 && c < 0x7F && c != u'"' && c != u'\\') {
      out += static_cast<char>(c);
    } else {
      char escape[12];
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
      out += escape;
    }
  }
  return out + "\"";
}

}  // namespace pelmet::fuzz
