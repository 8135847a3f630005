#include "windows_differences.hpp"

namespace pelmet::encodings {

std::optional<std::string_view> WindowsDifference(unsigned, char32_t) noexcept { return std::nullopt; }

}  // namespace pelmet::encodings
