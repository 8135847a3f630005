// URI references (RFC 3986): splitting into components and resolving a
// reference against a base URI, as a browser resolves a form's action or a
// redirect's Location against the page it came from.
#pragma once

#include <optional>

#include "pelmet/text.hpp"

namespace pelmet {

// The five components of a URI reference. An absent component differs from
// an empty one: "?" has an empty query, "" has none.
struct UriReference {
  std::optional<Text> scheme;
  std::optional<Text> authority;
  Text path;
  std::optional<Text> query;
  std::optional<Text> fragment;
};

// Splits any text into components (Appendix B's expression; never fails).
UriReference SplitUriReference(TextView reference);

// Recomposes components (section 5.3).
Text JoinUriReference(const UriReference& parts);

// Removes "." and ".." segments from a path (section 5.2.4).
Text RemoveDotSegments(TextView path);

// The target URI of `reference` resolved against `base` (section 5.2.2,
// strict: a reference with a scheme is taken as it is). `base` should be
// absolute; without a scheme the target has none either.
Text ResolveReference(TextView base, TextView reference);

}  // namespace pelmet
