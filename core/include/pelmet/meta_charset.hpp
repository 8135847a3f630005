// The encoding a page declares in a <meta> tag, found the way browsers look
// for it before they read a page whose server named none.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pelmet {

// How many bytes of a page the prescan looks at.
inline constexpr std::size_t kMetaPrescanBytes = 1024;

// Runs the WHATWG prescan over the first kMetaPrescanBytes bytes: the first <meta
// charset> or <meta http-equiv="Content-Type" content="...charset=..."> that
// names a known encoding (pelmet/charset_labels.hpp), skipping comments and
// other tags. Returns that encoding's name ("windows-1251"; a UTF-16 label
// gives "utf-8" and x-user-defined "windows-1252"), or "" when there is none.
std::string PrescanMetaCharset(std::string_view bytes);

}  // namespace pelmet
