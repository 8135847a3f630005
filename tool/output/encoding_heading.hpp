// What the output says of the page's encoding and of the code page its
// queries are escaped in.
#pragma once

#include <string>

#include "pages/page_encoding.hpp"

namespace pelmet::tool {

// "Page encoding: windows-1251 (from its <meta> tag); queries in code page
// 1251" for the readable output. Empty for the common case, a page read as
// UTF-8 by default or as its server said, whose queries are in UTF-8, which
// needs no saying.
std::string EncodingHeading(const PageEncoding& encoding, unsigned codePage);

}  // namespace pelmet::tool
