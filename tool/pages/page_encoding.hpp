// Which encoding a page is read in, and the page read in it, the way
// browsers choose: a byte-order mark, then the encoding asked for, then the
// charset the server named, then a <meta> charset in the first 1024 bytes,
// else UTF-8; and the code page the page's queries are escaped in.
#pragma once

#include <string>
#include <string_view>

#include "pelmet/charset_labels.hpp"
#include "pelmet/text.hpp"

namespace pelmet::tool {

enum class EncodingSource { ByteOrderMark, CommandLine, Transport, Meta, Default };

struct PageEncoding {
  const Charset* charset;  // never null
  EncodingSource source;
};

// "byte-order-mark", "command-line", "transport", "meta", "default": for JSON.
const char* SourceCode(EncodingSource source) noexcept;
// "its byte-order mark", "--encoding", "its Content-Type", "its <meta> tag",
// "the default": for people.
const char* SourceText(EncodingSource source) noexcept;

// The encoding of a page that starts with `head` (its first 1024 bytes, or
// all of it when shorter). `requested` is --encoding's, or null;
// `transport` the charset of the response's Content-Type, or null.
PageEncoding ChoosePageEncoding(std::string_view head, const Charset* requested,
                                const Charset* transport = nullptr);

// The page's text in `encoding`, the byte-order mark left out.
Text DecodeInEncoding(std::string_view bytes, const PageEncoding& encoding);

// The code page a browser would escape the page's forms in: the page's
// own, or UTF-8 for UTF-16 pages and encodings without a code page here.
unsigned QueryCodePage(const PageEncoding& encoding);

struct EncodedPage {
  Text text;
  PageEncoding encoding;
};

// The text of a whole file, or of standard input for "-", in the encoding
// ChoosePageEncoding picks: mapped and decoded at once where it is a regular
// file, else read block by block. Throws std::runtime_error when it cannot
// be read.
EncodedPage ReadEncodedPage(const std::string& file, const Charset* requested);

}  // namespace pelmet::tool
