// A deliberately plain resolver of URI references, for differential
// fuzzing: RFC 3986 section 5.2 transcribed step by step on UTF-16 text,
// slow on purpose (strings are copied and cut from the front).
#pragma once

#include "pelmet/text.hpp"

namespace pelmet::reference {

// Section 5.2.4's loop, rule by rule.
Text RemoveDotSegments(Text input);

// Section 5.2.2 (strict), with 5.2.1's pre-parse, 5.2.3's merge and 5.3's
// recomposition. The real resolver takes both texts as they are (no
// trimming, no backslashes turned into slashes, no scheme required of the
// base), and so does this.
Text Resolve(const Text& base, const Text& reference);

}  // namespace pelmet::reference
