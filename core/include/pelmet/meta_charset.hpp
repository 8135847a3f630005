// The encoding a page declares in a <meta> tag, found the way browsers look
// for it before they read a page whose server named none.
#pragma once

#include <string>
#include <string_view>

namespace pelmet {

// Runs the WHATWG prescan over the first 1024 bytes: the first <meta
// charset> or <meta http-equiv="Content-Type" content="...charset=..."> that
// names a known encoding (pelmet/charset_labels.hpp), skipping comments and
// other tags. Returns that encoding's name ("windows-1251"; a UTF-16 label
// gives "utf-8"), or "" when there is none.
std::string PrescanMetaCharset(std::string_view bytes);

}  // namespace pelmet
