#include "pelmet/encodings/page_decoder.hpp"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include "single_byte_table.hpp"
#include "text/resize_and_overwrite.hpp"

namespace pelmet::encodings {

namespace {

// ICU's converters for the multi-byte encodings. GBK is read with the
// GB18030 decoder, as the standard has it; Shift_JIS is Windows' code page 932.
const char* MultiByteIcuName(std::string_view name) noexcept {
  if (name == "shift_jis") return "ibm-943_P15A-2003";
  if (name == "euc-jp") return "ibm-33722_P12A_P12A-2009_U2";
  if (name == "iso-2022-jp") return "ISO_2022,locale=ja,version=0";
  if (name == "gbk" || name == "gb18030") return "gb18030";
  if (name == "big5") return "windows-950-2000";
  if (name == "euc-kr") return "windows-949-2000";
  return nullptr;
}

// Writes U+FFFD for each byte sequence the table does not define, as the
// standard's decoders do. GB18030's decoder takes a lone 0x80 for the euro
// sign, which ICU's table does not.
void ReplaceInvalid(const void* context, UConverterToUnicodeArgs* args, const char* codeUnits, int32_t length,
                    UConverterCallbackReason reason, UErrorCode* status) {
  if (reason != UCNV_UNASSIGNED && reason != UCNV_ILLEGAL && reason != UCNV_IRREGULAR) return;
  const bool gb18030 = context != nullptr;
  const UChar replacement =
      gb18030 && length == 1 && static_cast<unsigned char>(codeUnits[0]) == 0x80 ? 0x20AC : 0xFFFD;
  *status = U_ZERO_ERROR;
  ucnv_cbToUWriteUChars(args, &replacement, 1, 0, status);
}

struct CloseConverter {
  void operator()(UConverter* converter) const noexcept { ucnv_close(converter); }
};

Text DecodeMultiByte(std::string_view bytes, std::string_view name, const char* icuName) {
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<UConverter, CloseConverter> converter(ucnv_open(icuName, &status));
  if (U_FAILURE(status) || !converter) throw std::runtime_error("no decoder for " + std::string(name));
  const bool gb18030 = std::string_view(icuName) == "gb18030";
  ucnv_setToUCallBack(converter.get(), ReplaceInvalid, gb18030 ? icuName : nullptr, nullptr, nullptr, &status);
  Text text;
  text.reserve(bytes.size() + 1);
  const char* source = bytes.data();
  const char* const sourceEnd = bytes.data() + bytes.size();
  UChar piece[4096];
  do {
    UChar* target = piece;
    status = U_ZERO_ERROR;
    ucnv_toUnicode(converter.get(), &target, piece + std::size(piece), &source, sourceEnd, nullptr, true, &status);
    text.append(piece, static_cast<std::size_t>(target - piece));
  } while (status == U_BUFFER_OVERFLOW_ERROR);
  if (U_FAILURE(status)) throw std::runtime_error("cannot decode the page as " + std::string(name));
  if (name == "shift_jis") {
    // Windows gives 0xA0 and 0xFD-0xFF private-use characters; the
    // standard's Shift_JIS leaves them undefined. ICU's table (IBM's) reads
    // 0x1A, 0x1C and 0x7F as U+001C, U+007F and U+001A: they are ASCII.
    for (char16_t& c : text) {
      if (c >= 0xF8F0 && c <= 0xF8F3)
        c = 0xFFFD;
      else if (c == 0x1C)
        c = 0x1A;
      else if (c == 0x7F)
        c = 0x1C;
      else if (c == 0x1A)
        c = 0x7F;
    }
  }
  return text;
}

Text DecodeSingleByte(std::string_view bytes, const SingleByteTable& table) {
  // One unit per byte: pieces decoded side by side write apart.
  constexpr std::size_t kLeastPiece = std::size_t{1} << 20;
  const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t pieces = std::clamp<std::size_t>(bytes.size() / kLeastPiece, 1, hardware);
  Text text;
  ResizeAndOverwrite(text, bytes.size(), [&](char16_t* out) {
    auto decode = [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) out[i] = table[static_cast<unsigned char>(bytes[i])];
    };
    const std::size_t step = bytes.size() / pieces;
    std::vector<std::jthread> threads;
    for (std::size_t piece = 1; piece < pieces; ++piece) {
      try {
        threads.emplace_back(decode, piece * step, piece + 1 == pieces ? bytes.size() : (piece + 1) * step);
      } catch (const std::system_error&) {
        decode(piece * step, piece + 1 == pieces ? bytes.size() : (piece + 1) * step);
      }
    }
    decode(0, pieces == 1 ? bytes.size() : step);
    return bytes.size();
  });
  return text;
}

}  // namespace

bool DecodesEncoding(std::string_view name) noexcept {
  if (MultiByteIcuName(name)) return true;
  try {
    return SingleByteTableFor(name) != nullptr;
  } catch (...) {
    return false;
  }
}

Text DecodePage(std::string_view bytes, std::string_view name) {
  if (const SingleByteTable* table = SingleByteTableFor(name)) return DecodeSingleByte(bytes, *table);
  if (const char* icuName = MultiByteIcuName(name)) return DecodeMultiByte(bytes, name, icuName);
  throw std::runtime_error("no decoder for " + std::string(name));
}

}  // namespace pelmet::encodings
