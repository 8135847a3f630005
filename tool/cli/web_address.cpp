#include "cli/web_address.hpp"

#include <algorithm>

#include "text/ascii.hpp"

namespace pelmet::tool {

bool IsWebAddress(std::string_view name) noexcept {
  return StartsWithFoldingAscii<char>(name, "http://") || StartsWithFoldingAscii<char>(name, "https://");
}

bool LooksLikeOtherAddress(std::string_view name) noexcept {
  auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  const std::size_t colon = name.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  const std::string_view before = name.substr(0, colon), after = name.substr(colon + 1);
  if (after.starts_with("//") && isLetter(before.front())) {
    for (const char c : before)
      if (!isLetter(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return false;
    return true;
  }
  // host:port, then the end or a path
  if (before.find('/') != std::string_view::npos) return false;
  std::size_t digits = 0;
  while (digits < after.size() && isDigit(after[digits])) ++digits;
  return digits > 0 && (digits == after.size() || after[digits] == '/');
}

std::string RefererOf(std::string_view pageAddress) {
  std::string_view address = pageAddress.substr(0, pageAddress.find('#'));
  const std::size_t slashes = address.find("//");
  if (slashes == std::string_view::npos) return std::string(address);
  const std::size_t authority = slashes + 2;
  const std::size_t authorityEnd = std::min(address.find_first_of("/?", authority), address.size());
  const std::size_t at = address.substr(authority, authorityEnd - authority).rfind('@');
  if (at == std::string_view::npos) return std::string(address);
  return std::string(address.substr(0, authority)) + std::string(address.substr(authority + at + 1));
}

}  // namespace pelmet::tool
