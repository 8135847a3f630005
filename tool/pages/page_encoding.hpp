// A page read in the encoding browsers would choose (the core's choice,
// pelmet/page_encoding.hpp, with --encoding as the encoding asked for), and
// the code page its queries are escaped in.
#pragma once

#include <string>
#include <string_view>

#include "pelmet/charset_labels.hpp"
#include "pelmet/page_encoding.hpp"
#include "pelmet/text.hpp"

namespace pelmet::tool {

// "byte-order-mark", "command-line", "transport", "meta", "default": for JSON.
const char* SourceCode(EncodingSource source) noexcept;
// "its byte-order mark", "--encoding", "its Content-Type", "its <meta> tag",
// "the default": for people.
const char* SourceText(EncodingSource source) noexcept;

// The page's text in `encoding`, the byte-order mark left out.
Text DecodeInEncoding(std::string_view bytes, const PageEncoding& encoding);

// The code page a browser would escape the page's forms in: the page's
// own (pelmet/page_encoding.hpp), or UTF-8 where it has no code page here.
unsigned QueryCodePage(const PageEncoding& encoding);

struct EncodedPage {
  Text text;
  PageEncoding encoding;
};

// The text of a whole file, or of standard input for "-", in the encoding
// pelmet::ChoosePageEncoding picks: mapped and decoded at once where it is a regular
// file, else read block by block. Throws std::runtime_error when it cannot
// be read.
EncodedPage ReadEncodedPage(const std::string& file, const Charset* requested);

}  // namespace pelmet::tool
