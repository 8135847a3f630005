// Text from the page as the readable output shows it: a page must not be
// able to send control sequences to the user's terminal, and every shown
// string must read back unambiguously.
#pragma once

#include <string>

#include "pelmet/text.hpp"

namespace pelmet::tool {

// UTF-8 with these escapes: \\ for a backslash, \n \r \t, and \u{XX} (hex,
// the code point) for any other C0 control, DEL, a C1 control (U+0080 to
// U+009F) or a lone surrogate. Everything else stands as it is.
std::string Readable(TextView text);

// Readable text in double quotes, with \" for a double quote inside, so
// that empty and space-only texts stay visible.
std::string Quoted(TextView text);

// Readable text of several lines: CR LF and LF both end a line with LF
// (the readable output uses one kind of line end throughout); a CR alone
// is escaped.
std::string ReadableLines(TextView text);

}  // namespace pelmet::tool
