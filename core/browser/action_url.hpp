// A form's action (or a base element's href) parsed against a page's URL as
// browsers parse URLs (the URL standard), as far as a request's URL shows
// it: tabs and line breaks dropped, white space and controls trimmed, "\"
// as "/" in http(s) URLs, dot segments removed, scheme and host lower-cased,
// the scheme's default port dropped, and the path and query
// percent-encoded as browsers send them, the query in the page's encoding.
#pragma once

#include "pelmet/charset_labels.hpp"
#include "pelmet/text.hpp"

namespace pelmet::browser {

Text ParseActionUrl(TextView reference, TextView base, const Charset& queryEncoding);

// The ASCII members of the special-query percent-encode set, which an
// http(s) URL's query escapes: C0 controls, space, '"', '#', '\'', '<', '>'.
constexpr bool InSpecialQuerySet(char32_t c) noexcept {
  return c <= 0x20 || c == 0x7F || c == '"' || c == '#' || c == '\'' || c == '<' || c == '>';
}

}  // namespace pelmet::browser
