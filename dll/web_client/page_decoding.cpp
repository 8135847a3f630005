#include "web_client/page_decoding.hpp"

#include <string>

#include "pelmet/charset_labels.hpp"
#include "pelmet/page_encoding.hpp"
#include "platform/windows_code_page.hpp"

namespace pelmet::dll {

namespace {

// A Content-Type value as the core's label functions read it: ASCII, and
// '?' for what is not.
std::string Narrowed(TextView contentType) {
  std::string narrow;
  narrow.reserve(contentType.size());
  for (const char16_t c : contentType) narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return narrow;
}

bool Readable(const Charset& charset) { return IsCodePageAvailable(charset.codePage); }

}  // namespace

DecodedPage DecodePage(std::string_view body, TextView contentType) {
  const PageEncoding encoding =
      ChoosePageEncoding(body, nullptr, CharsetOfContentType(Narrowed(contentType)), Readable);
  body.remove_prefix(ByteOrderMarkLength(encoding));
  const unsigned codePage = encoding.charset->codePage;
  return {DecodeBytes(body, codePage), codePage};
}

}  // namespace pelmet::dll
