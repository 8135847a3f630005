// Code point to pointer in the standard's indexes, as its encoders look
// them up: the first pointer for a code point the index holds more than
// once, but where an encoding's own rule says otherwise.
#pragma once

#include <optional>

namespace pelmet::codecs {

std::optional<unsigned> Jis0208Pointer(char32_t codePoint);
// Index jis0208 without pointers 8272-8835 (NEC's copies of IBM's
// extensions), so that the IBM ones are the bytes written.
std::optional<unsigned> ShiftJisPointer(char32_t codePoint);
std::optional<unsigned> EucKrPointer(char32_t codePoint);
std::optional<unsigned> Gb18030Pointer(char32_t codePoint);
// Index Big5 without the Hong Kong additions (below lead byte 0xA1); the
// last pointer for the six code points it repeats among its own.
std::optional<unsigned> Big5Pointer(char32_t codePoint);

}  // namespace pelmet::codecs
