// Reading a page file into the core's text, in the encoding its first bytes
// name: UTF-16 after a UTF-16 byte-order mark, else UTF-8.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

#include "pelmet/text.hpp"

namespace pelmet::tool {

// FF FE: UTF-16 little-endian; FE FF: UTF-16 big-endian (the mark is not
// part of the text); anything else UTF-8, as DecodeUtf8 reads it.
Text DecodePage(std::string_view bytes);

// DecodePage of what is left of `in`, read block by block. A read error
// ends the text early: the caller checks ferror.
Text ReadPageText(std::FILE* in, std::size_t expectedBytes);

}  // namespace pelmet::tool
