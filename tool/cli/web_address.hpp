// Telling a page's web address from a page file's name.
#pragma once

#include <string_view>

namespace pelmet::tool {

// "http://" and "https://" addresses (any case) are fetched; any other
// name is a file.
bool IsWebAddress(std::string_view name) noexcept;

}  // namespace pelmet::tool
