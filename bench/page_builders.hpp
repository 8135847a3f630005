// Pages and form bodies for the benchmarks, built the same way every run.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "pelmet/text.hpp"

namespace pelmet::bench {

// A shop-like page: `forms` forms of about `controlsPerForm` controls each
// (text fields, hidden fields, checkboxes, radio groups, lists, text areas),
// with about `fillerBytes` of ordinary markup between two forms.
Text RealisticPage(std::size_t forms, std::size_t controlsPerForm, std::size_t fillerBytes);

// A form around `body`, accepted by the locator.
Text FormAround(const Text& body);

// `piece` written `count` times.
Text Repeat(TextView piece, std::size_t count);

// ASCII text as UTF-16.
Text Widen(std::string_view ascii);

// A relative path of `count` dot segments, "../" and "./" mixed with
// "a/../" pairs, that climbs one level per five of them.
Text DotSegments(std::size_t count);

// Text of `count` character references: named with and without ";",
// numeric in decimal and hex, out of range, unknown names, "&" alone.
Text CharacterReferences(std::size_t count);

// `bytes` bytes of <meta> tags that declare no known encoding: tags
// without ">", attributes without values, "charset=" over and over. A
// `declaration` ("<meta charset=euc-kr>") comes after as many of them as
// leave it within the first 1024 bytes.
std::string MetaTags(std::size_t bytes, std::string_view declaration = {});

}  // namespace pelmet::bench
