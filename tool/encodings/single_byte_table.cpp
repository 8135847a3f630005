#include "single_byte_table.hpp"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

#include "icu_converter.hpp"
#include "pelmet/encodings/code_pages.hpp"

namespace pelmet::encodings {

namespace {

// ICU has no table for ISO-8859-16 in every build: its upper half, from
// 0xA0, is spelled out here.
constexpr char16_t kIso8859_16High[96] = {
    0x00A0, 0x0104, 0x0105, 0x0141, 0x20AC, 0x201E, 0x0160, 0x00A7, 0x0161, 0x00A9, 0x0218, 0x00AB,
    0x0179, 0x00AD, 0x017A, 0x017B, 0x00B0, 0x00B1, 0x010C, 0x0142, 0x017D, 0x201D, 0x00B6, 0x00B7,
    0x017E, 0x010D, 0x0219, 0x00BB, 0x0152, 0x0153, 0x0178, 0x017C, 0x00C0, 0x00C1, 0x00C2, 0x0102,
    0x00C4, 0x0106, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x0110, 0x0143, 0x00D2, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x015A, 0x0170, 0x00D9, 0x00DA, 0x00DB,
    0x00DC, 0x0118, 0x021A, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x0107, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x0111, 0x0144, 0x00F2, 0x00F3,
    0x00F4, 0x0151, 0x00F6, 0x015B, 0x0171, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0119, 0x021B, 0x00FF,
};

SingleByteTable Iso8859_16() {
  SingleByteTable table{};
  for (unsigned byte = 0; byte < 0xA0; ++byte) table[byte] = static_cast<char16_t>(byte);
  std::copy(std::begin(kIso8859_16High), std::end(kIso8859_16High), table.begin() + 0xA0);
  return table;
}

// ICU's table, read byte by byte, with what the Encoding Standard's indexes
// say where the two disagree.
SingleByteTable FromIcu(std::string_view name, const char* icuName) {
  UConverter& converter = ThreadConverter(icuName);
  SingleByteTable table{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    const char in = static_cast<char>(byte);
    UChar out[4];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t count = ucnv_toUChars(&converter, out, 4, &in, 1, &status);
    char16_t c = U_SUCCESS(status) && count == 1 ? out[0] : 0xFFFD;
    // Windows gives the bytes it leaves undefined private-use characters
    // (windows-874's 0xDB-0xDE, 0xFC-0xFF); the standard makes them errors.
    // Only the Macintosh's Apple logo, 0xF0, is a private-use character there.
    if (c >= 0xE000 && c <= 0xF8FF && !(name == "macintosh" && c == 0xF8FF)) c = 0xFFFD;
    table[byte] = c;
  }
  // The standard's KOI8-U is KOI8-RU: Belarusian short u where ICU's has
  // box-drawing characters.
  if (name == "koi8-u") {
    table[0xAE] = 0x045E;
    table[0xBE] = 0x040E;
  }
  // Below 0x80 every single-byte encoding is ASCII; ICU's IBM 866 moves
  // 0x1A, 0x1C and 0x7F to other control characters.
  for (unsigned byte = 0; byte < 0x80; ++byte) table[byte] = static_cast<char16_t>(byte);
  // ICU's Greek has the feminine ordinal at 0xAA, which the standard leaves
  // undefined; its Hebrew leaves 0xCA undefined, the standard's holam haser
  // for vav.
  if (name == "windows-1253") table[0xAA] = 0xFFFD;
  if (name == "windows-1255") table[0xCA] = 0x05BA;
  return table;
}

// ICU's name for the table of a single-byte encoding, or null.
const char* SingleByteIcuName(std::string_view name) {
  if (name == "iso-8859-8-i") name = "iso-8859-8";
  static constexpr struct {
    std::string_view name;
    const char* icuName;
  } kTables[] = {
      {"ibm866", "ibm-866_P100-1995"},        {"windows-874", "windows-874-2000"},
      {"windows-1250", "windows-1250"},       {"windows-1251", "windows-1251"},
      {"windows-1252", "ibm-5348_P100-1997"}, {"windows-1253", "windows-1253"},
      {"windows-1254", "windows-1254"},       {"windows-1255", "windows-1255"},
      {"windows-1256", "windows-1256"},       {"windows-1257", "windows-1257"},
      {"windows-1258", "windows-1258"},       {"macintosh", "macos-0_2-10.2"},
      {"x-mac-cyrillic", "macos-7_3-10.2"},   {"koi8-r", "ibm-878_P100-1996"},
      {"koi8-u", "ibm-1168_P100-2002"},       {"iso-8859-2", "ibm-912_P100-1995"},
      {"iso-8859-3", "ibm-913_P100-2000"},    {"iso-8859-4", "ibm-914_P100-1995"},
      {"iso-8859-5", "ibm-915_P100-1995"},    {"iso-8859-6", "ibm-1089_P100-1995"},
      {"iso-8859-7", "ibm-9005_X110-2007"},   {"iso-8859-8", "ibm-5012_P100-1999"},
      {"iso-8859-10", "iso-8859_10-1998"},    {"iso-8859-13", "ibm-921_P100-1995"},
      {"iso-8859-14", "iso-8859_14-1998"},    {"iso-8859-15", "ibm-923_P100-1998"},
  };
  for (const auto& table : kTables)
    if (table.name == name) return table.icuName;
  return nullptr;
}

}  // namespace

const SingleByteTable* SingleByteTableFor(std::string_view name) {
  const char* icuName = SingleByteIcuName(name);
  if (!icuName && name != "iso-8859-16") return nullptr;
  static std::mutex guard;
  static std::map<std::string, SingleByteTable, std::less<>> tables;
  const std::lock_guard lock(guard);
  if (const auto found = tables.find(name); found != tables.end()) return &found->second;
  return &tables.emplace(std::string(name), icuName ? FromIcu(name, icuName) : Iso8859_16()).first->second;
}

}  // namespace pelmet::encodings
