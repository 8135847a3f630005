// HTML character references ("&amp;", "&#233;", "&#x20AC;") decoded as a
// browser decodes them when it reads a page.
#pragma once

#include "pelmet/text.hpp"

namespace pelmet {

enum class ReferenceContext {
  // Text between tags: a legacy name without ";" is decoded even when
  // letters follow ("&notit;" gives "¬it;").
  Text,
  // An attribute value: a reference without ";" followed by "=" or a letter
  // or digit stays as written, so "?a=1&copy=2" keeps its "&copy".
  Attribute,
};

// Decodes every character reference in `text`. Numeric references map as
// HTML says: 0, surrogates and values beyond U+10FFFF give U+FFFD, 0x80 to
// 0x9F give the Windows-1252 characters. Anything that is no reference
// stays as written.
Text DecodeCharacterReferences(TextView text, ReferenceContext context);

}  // namespace pelmet
