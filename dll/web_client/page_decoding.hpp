// The text of a fetched page: which encoding its bytes are in, and the text.
#pragma once

#include <string_view>

#include "pelmet/text.hpp"

namespace pelmet::dll {

struct DecodedPage {
  Text text;
  unsigned codePage;  // the Windows code page the bytes were read in
};

// Reads the bytes in the encoding browsers choose (pelmet/page_encoding.hpp):
// a byte-order mark's, else the one the Content-Type's charset names, else
// the one a <meta> in the first 1024 bytes declares, else UTF-8; an
// encoding the system cannot convert counts as not named. The mark is dropped.
DecodedPage DecodePage(std::string_view body, TextView contentType);

}  // namespace pelmet::dll
