/*
 * Chooses a page's encoding in order: a byte-order mark, then the requested encoding, the
 * transport's, a meta charset prescanned from the head's first kMetaPrescanBytes, else code page
 * 65001; candidates after the marks must pass canRead when one is given. ByteOrderMarkLength gives
 * how many leading bytes a mark takes, and QueryCodePage picks the code page a form query is
 * escaped in.
 */
#include "pelmet/page_encoding.hpp"

#include <string>

#include "pelmet/meta_charset.hpp"

namespace pelmet {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr unsigned kUtf8 = 65001;

// The encodings whose pages send their forms in UTF-8: the standard's
// encodings without an encoder of their own.
bool SendsUtf8(const Charset& charset) noexcept {
  return charset.codec == Codec::Utf16Le || charset.codec == Codec::Utf16Be || charset.codec == Codec::Replacement;
}

const Charset* Readable(const Charset* charset, CanReadEncoding canRead) {
  // A null canRead accepts any charset; a null charset (an unknown label) falls through to the
  // next source.
  return charset && (!canRead || canRead(*charset)) ? charset : nullptr;
}

}  // namespace

PageEncoding ChoosePageEncoding(std::string_view head, const Charset* requested, const Charset* transport,
                                CanReadEncoding canRead) {
  // Marks are taken without consulting canRead.
  if (head.starts_with(kUtf8Mark)) return {CharsetByCodePage(kUtf8), EncodingSource::ByteOrderMark};
  if (head.starts_with("\xFF\xFE")) return {CharsetByCodePage(1200), EncodingSource::ByteOrderMark};
  if (head.starts_with("\xFE\xFF")) return {CharsetByCodePage(1201), EncodingSource::ByteOrderMark};
  if (const Charset* charset = Readable(requested, canRead)) return {charset, EncodingSource::Requested};
  if (const Charset* charset = Readable(transport, canRead)) return {charset, EncodingSource::Transport};
  const std::string declared = PrescanMetaCharset(head.substr(0, kMetaPrescanBytes));
  if (const Charset* charset = Readable(CharsetByLabel(declared), canRead)) return {charset, EncodingSource::Meta};
  return {CharsetByCodePage(kUtf8), EncodingSource::Default};
}

std::size_t ByteOrderMarkLength(const PageEncoding& encoding) noexcept {
  if (encoding.source != EncodingSource::ByteOrderMark) return 0;
  // Nonzero only for a mark: 3 bytes for 65001's, 2 otherwise.
  return encoding.charset->codePage == kUtf8 ? kUtf8Mark.size() : 2;
}

unsigned QueryCodePage(const Charset& page, CanEscapeIn canEscape) {
  if (SendsUtf8(page) || !canEscape(page.codePage)) return kUtf8;
  return page.codePage;
}

}  // namespace pelmet
