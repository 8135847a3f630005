// Page bytes in a declared encoding to the core's text, as browsers decode
// them (the WHATWG Encoding Standard's decoders).
#pragma once

#include <string_view>

#include "pelmet/text.hpp"

namespace pelmet::encodings {

// Whether DecodePage reads the encoding of this name (as
// pelmet/charset_labels.hpp names them). UTF-8 and UTF-16 are not among
// them: their readers are the tool's own.
bool DecodesEncoding(std::string_view name) noexcept;

// The text of `bytes` in the named encoding: every byte sequence the
// encoding does not define becomes one U+FFFD. Single-byte encodings are
// decoded through a table of 256 entries, on several threads when large.
Text DecodePage(std::string_view bytes, std::string_view name);

}  // namespace pelmet::encodings
