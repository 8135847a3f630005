// The <meta> prescan and the charset label lookups on any bytes:
// - the prescan names no encoding or a known one (never a UTF-16 one), and
//   what follows the first 1,024 bytes never changes its answer;
// - ASCII case never matters: to the prescan, to a label, or to a
//   Content-Type value;
// - a label or a Content-Type value gives no encoding or one of the table,
//   and white space around a label changes nothing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pelmet/charset_labels.hpp"
#include "pelmet/meta_charset.hpp"

namespace {

using namespace pelmet;

void Require(bool holds, const char* what, std::string_view input) {
  if (holds) return;
  std::fprintf(stderr, "charset reading broken: %s\n  input of %zu bytes\n", what, input.size());
  std::abort();
}

std::string UpperAscii(std::string_view bytes) {
  std::string upper(bytes);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

// A charset of the table: its own name and its code page lead back to it.
bool Known(const Charset* charset) {
  return charset && CharsetByLabel(charset->name) == charset && CharsetByCodePage(charset->codePage) == charset;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const std::string declared = PrescanMetaCharset(bytes);
  if (!declared.empty()) {
    const Charset* charset = CharsetByLabel(declared);
    Require(Known(charset) && charset->name == declared, "the prescan names a known encoding by its name", bytes);
    Require(declared != "utf-16le" && declared != "utf-16be", "the prescan never gives UTF-16", bytes);
  }
  Require(PrescanMetaCharset(UpperAscii(bytes)) == declared, "the prescan ignores ASCII case", bytes);
  if (size >= 1024) {
    std::string longer(bytes.substr(0, 1024));
    Require(PrescanMetaCharset(longer) == declared, "bytes after the first 1,024 are not read", bytes);
    longer += "<meta charset=koi8-r>";
    Require(PrescanMetaCharset(longer) == declared, "a late <meta> is not read", bytes);
  } else {
    std::string padded(bytes);
    padded.resize(1024, ' ');
    padded += "<meta charset=koi8-r>";
    // Spaces cannot end a comment, a tag or a quoted value, so an unended
    // construct still gives nothing; whatever was found before still wins.
    const std::string withPadding = PrescanMetaCharset(padded);
    Require(withPadding == declared || declared.empty(), "padding keeps what was found", bytes);
  }

  const Charset* label = CharsetByLabel(bytes);
  Require(!label || Known(label), "a label gives a known encoding", bytes);
  Require(CharsetByLabel(UpperAscii(bytes)) == label, "labels ignore ASCII case", bytes);
  Require(CharsetByLabel(" \t\n" + std::string(bytes) + "\f\r ") == label, "white space around a label", bytes);

  const Charset* contentType = CharsetOfContentType(bytes);
  Require(!contentType || Known(contentType), "a Content-Type gives a known encoding", bytes);
  Require(CharsetOfContentType(UpperAscii(bytes)) == contentType, "Content-Type ignores ASCII case", bytes);
  return 0;
}
