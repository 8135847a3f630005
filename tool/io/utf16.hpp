// UTF-16 page bytes, as Notepad and Windows PowerShell 5 save them (with a
// byte-order mark), to the core's UTF-16 text.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string_view>

#include "pelmet/text.hpp"
#include "text/utf16_decoding.hpp"

namespace pelmet::tool {

using unicode::ByteOrder;
using unicode::Utf16Decoder;

// FF FE or FE FF at the start of `bytes`: the order of the units after it.
std::optional<ByteOrder> Utf16ByteOrderMark(std::string_view bytes) noexcept;
inline constexpr std::size_t kUtf16ByteOrderMarkSize = 2;

// The units of `bytes` (the byte-order mark already taken off).
Text DecodeUtf16(std::string_view bytes, ByteOrder order);

// DecodeUtf16 of `alreadyRead` (the bytes after the mark read so far) and what
// is left of `in`, read block by block. A read error ends the text early:
// the caller checks ferror.
Text ReadUtf16(std::FILE* in, ByteOrder order, std::size_t expectedBytes, std::string_view alreadyRead = {});

}  // namespace pelmet::tool
