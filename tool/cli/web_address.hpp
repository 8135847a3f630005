// Telling a page's web address from a page file's name.
#pragma once

#include <string>
#include <string_view>

namespace pelmet::tool {

// "http://" and "https://" addresses (any case) are fetched; any other
// name is a file.
bool IsWebAddress(std::string_view name) noexcept;

// Whether a name reads as an address the tool does not fetch: another
// scheme ("ftp://host/x") or a host and port without one
// ("127.0.0.1:8080/login"). Said when no file bears the name.
bool LooksLikeOtherAddress(std::string_view name) noexcept;

// A page's address as a request names it in its Referer: without the user
// name and password (which would go to another server) and without the
// fragment, as browsers send it.
std::string RefererOf(std::string_view pageAddress);

}  // namespace pelmet::tool
