#include "web_client/web_errors.hpp"

namespace pelmet::dll {

AutomationError MakeWebError(WebError error, const std::string& what, TextView url,
                             const std::string& detail) {
  std::string text = what + ": ";
  for (const char16_t c : url) text.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
  if (!detail.empty()) text += " (" + detail + ")";
  return AutomationError(static_cast<int>(error), text.c_str());
}

}  // namespace pelmet::dll
