#include "page_decoding.hpp"

#include <string>

#include "pelmet/charset_labels.hpp"
#include "pelmet/meta_charset.hpp"
#include "windows_code_page.hpp"

namespace pelmet::server {

namespace {

char Lower(char16_t c) noexcept {
  return c >= u'A' && c <= u'Z' ? static_cast<char>(c | 0x20) : c < 0x80 ? static_cast<char>(c) : '?';
}

// The charset parameter of a Content-Type value, lower case, or "".
std::string CharsetParameter(TextView contentType) {
  std::string lower;
  for (const char16_t c : contentType) lower.push_back(Lower(c));
  std::size_t at = 0;
  while ((at = lower.find("charset", at)) != std::string::npos) {
    std::size_t pos = at + 7;
    at = pos;
    while (pos < lower.size() && (lower[pos] == ' ' || lower[pos] == '\t')) ++pos;
    if (pos >= lower.size() || lower[pos] != '=') continue;
    ++pos;
    while (pos < lower.size() && (lower[pos] == ' ' || lower[pos] == '\t')) ++pos;
    const bool quoted = pos < lower.size() && (lower[pos] == '"' || lower[pos] == '\'');
    if (quoted) ++pos;
    const std::size_t end = lower.find_first_of(quoted ? "\"'" : "; \t", pos);
    return lower.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
  }
  return {};
}

// The code page of a byte-order mark at the start, and its length.
unsigned ByteOrderMark(std::string_view body, std::size_t& length) noexcept {
  if (body.starts_with("\xEF\xBB\xBF")) {
    length = 3;
    return 65001;
  }
  length = 2;
  if (body.starts_with("\xFF\xFE")) return 1200;
  if (body.starts_with("\xFE\xFF")) return 1201;
  length = 0;
  return 0;
}

unsigned Usable(const Charset* charset) noexcept {
  return charset && IsCodePageAvailable(charset->codePage) ? charset->codePage : 0;
}

}  // namespace

DecodedPage DecodePage(std::string_view body, TextView contentType) {
  std::size_t markLength = 0;
  const unsigned mark = ByteOrderMark(body, markLength);
  unsigned codePage = Usable(CharsetByLabel(CharsetParameter(contentType)));
  if (!codePage) codePage = mark;
  if (!codePage) {
    const std::string label = PrescanMetaCharset(body);
    codePage = Usable(CharsetByLabel(label));
    // A page that says it is UTF-16 in ASCII bytes is not: read it as UTF-8.
    if (codePage == 1200 || codePage == 1201) codePage = 65001;
  }
  if (!codePage) codePage = 65001;
  if (mark == codePage) body.remove_prefix(markLength);
  return {DecodeBytes(body, codePage), codePage};
}

}  // namespace pelmet::server
