// Page bytes in a declared encoding to the core's text: the core's decoders
// (pelmet/decoders.hpp), large single-byte pages on several threads.
#pragma once

#include <string_view>

#include "pelmet/charset_labels.hpp"
#include "pelmet/text.hpp"

namespace pelmet::encodings {

// The text of `bytes` in `charset`, as pelmet::Decode gives it.
Text DecodePage(std::string_view bytes, const Charset& charset);

}  // namespace pelmet::encodings
