// UTF-8 to and from the core's UTF-16 text.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "pelmet/text.hpp"

namespace pelmet::tool {

// Decodes UTF-8 as browsers do: a leading byte-order mark is dropped and
// each maximal invalid subsequence becomes one U+FFFD. Large inputs are
// decoded in pieces on several threads.
Text DecodeUtf8(std::string_view bytes);

// DecodeUtf8 in pieces of about `pieceBytes` bytes on up to `threads`
// threads; the text is the same however the input is cut.
Text DecodeUtf8InPieces(std::string_view bytes, std::size_t pieceBytes, unsigned threads);

// DecodeUtf8 of what is left of `in`, read and decoded block by block, so
// that the bytes are never held all at once. `expectedBytes` sizes the
// result up front (the file's size, when known). `alreadyRead`, bytes the
// caller took from `in` to look at, comes first. A read
// error ends the text early: the caller checks ferror.
Text ReadUtf8(std::FILE* in, std::size_t expectedBytes, std::string_view alreadyRead = {});

// Encodes UTF-16 text as UTF-8; a lone surrogate becomes U+FFFD.
std::string EncodeUtf8(TextView text);

}  // namespace pelmet::tool
