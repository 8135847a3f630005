#include "web_client/page_decoding.hpp"

#include <string>

#include "pelmet/charset_labels.hpp"
#include "pelmet/meta_charset.hpp"
#include "web_client/windows_code_page.hpp"

namespace pelmet::server {

namespace {

// A Content-Type value as the core's label functions read it: ASCII, and
// '?' for what is not.
std::string Narrowed(TextView contentType) {
  std::string narrow;
  narrow.reserve(contentType.size());
  for (const char16_t c : contentType) narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return narrow;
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
  unsigned codePage = Usable(CharsetOfContentType(Narrowed(contentType)));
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
