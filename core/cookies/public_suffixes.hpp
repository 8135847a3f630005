// The public suffix list (generated into public_suffix_table.inc): which
// domains are public suffixes, under which no site may set a cookie for
// all its neighbours, and the registrable domain a host belongs to.
#pragma once

#include <cstddef>
#include <string_view>

namespace pelmet::cookies {

// Where the public suffix of `host` (lower-case labels separated by dots)
// starts, by the list's algorithm: the longest matching rule, an exception
// rule over all, and a host no rule matches has its last label as suffix.
// One trailing dot is read as absent. Time linear in the host's length.
std::size_t PublicSuffixStart(std::string_view host) noexcept;

// True when `domain` is itself a public suffix (every single label is).
bool IsPublicSuffix(std::string_view domain) noexcept;

// The public suffix with one more label ("example.co.uk" for
// "www.example.co.uk"); the host itself when it is a public suffix.
std::string_view RegistrableDomain(std::string_view host) noexcept;

}  // namespace pelmet::cookies
