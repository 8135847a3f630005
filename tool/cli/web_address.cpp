#include "cli/web_address.hpp"

#include "text/ascii.hpp"

namespace pelmet::tool {

bool IsWebAddress(std::string_view name) noexcept {
  return StartsWithFoldingAscii<char>(name, "http://") || StartsWithFoldingAscii<char>(name, "https://");
}

}  // namespace pelmet::tool
