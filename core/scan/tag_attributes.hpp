// Reading attributes out of the text of one tag, by plain text search
// (docs/scanning.md, "Attributes").
#pragma once

#include <string_view>

#include "pelmet/text.hpp"

namespace pelmet::scan {

// The value of the attribute `upperName` written as name "=" value, or
// `fallback`. The result views either `tag` or `fallback`.
TextView GetTagValue(std::string_view upperName, TextView tag, TextView fallback = {}) noexcept;

// True when the first occurrence of `upperKeyword` stands as a bare attribute.
VBool HasTagFlag(std::string_view upperKeyword, TextView tag) noexcept;

}  // namespace pelmet::scan
