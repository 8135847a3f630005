// Page bytes to text as the WHATWG Encoding Standard's decoders read them,
// for every encoding of pelmet/charset_labels.hpp.
#pragma once

#include <array>
#include <string_view>

#include "pelmet/charset_labels.hpp"
#include "pelmet/text.hpp"

namespace pelmet {

// The text of `bytes` in `charset`: every byte sequence the encoding does
// not define becomes U+FFFD, as the standard's decoder in its replacement
// mode gives it, and the end of `bytes` is the end of the input. A byte-order
// mark is the caller's to take off (pelmet/page_encoding.hpp).
Text Decode(const Charset& charset, std::string_view bytes);

// The character of each byte of a single-byte encoding (x-user-defined's
// too), U+FFFD for a byte it leaves undefined; null for any other encoding.
// For a caller that decodes pieces of a page apart.
using SingleByteTable = std::array<char16_t, 256>;
const SingleByteTable* SingleByteTableOf(const Charset& charset) noexcept;

}  // namespace pelmet
