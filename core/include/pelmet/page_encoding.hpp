// Which encoding a page is read in, and which code page its forms' queries
// are escaped in: the choices browsers make, for every reader of pages.
#pragma once

#include <cstddef>
#include <string_view>

#include "pelmet/charset_labels.hpp"
#include "pelmet/meta_charset.hpp"

namespace pelmet {

enum class EncodingSource { ByteOrderMark, Requested, Transport, Meta, Default };

struct PageEncoding {
  const Charset* charset;  // never null
  EncodingSource source;
};

// Whether a reader can do something with an encoding or a code page: read
// pages in it, or escape queries in it.
using CanReadEncoding = bool (*)(const Charset&);
using CanEscapeIn = bool (*)(unsigned codePage);

// The encoding of a page that starts with `head` (at least its first
// kMetaPrescanBytes bytes, or all of it): a byte-order mark; else the
// encoding the user asked for (`requested`, or null); else the one the
// response's Content-Type names (`transport`, or null); else a <meta>
// charset in the first kMetaPrescanBytes bytes; else UTF-8. An
// encoding `canRead` refuses is passed over as if it were not named.
PageEncoding ChoosePageEncoding(std::string_view head, const Charset* requested, const Charset* transport,
                                CanReadEncoding canRead = nullptr);

// The bytes of the byte-order mark a page read in `encoding` starts with:
// 3 or 2 where the mark chose the encoding, else 0.
std::size_t ByteOrderMarkLength(const PageEncoding& encoding) noexcept;

// The code page a browser escapes a page's forms in: the page's own, but
// UTF-8 for a UTF-16 page (and a replacement one), and for one whose code
// page `canEscape` refuses.
unsigned QueryCodePage(const Charset& page, CanEscapeIn canEscape);

}  // namespace pelmet
