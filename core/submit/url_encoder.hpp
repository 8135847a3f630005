// Percent-encoding of one control name or value for the query string.
#pragma once

#include "pelmet/code_page.hpp"
#include "pelmet/text.hpp"

namespace pelmet::submit {

// Appends `text` to `out`, percent-encoded: ASCII letters, digits and the
// eleven marks $ - _ . ! * ' ( ) , " pass unchanged; every other character
// becomes one upper-case %XX escape per byte of its encoding in `codePage`.
// "+" is escaped, since a form-encoded "+" reads back as a space. A valid
// surrogate pair is one character; a lone surrogate, or a character the code
// page cannot represent, is written as %3F ("?").
void AppendUrlEncoded(TextView text, const CodePage& codePage, Text& out);

}  // namespace pelmet::submit
