#include "pelmet/encodings/code_pages.hpp"

#include <array>

namespace pelmet::encodings {

namespace {

// The list alone, apart from the converters behind it, so that checking a
// code page's number needs no conversion tables. ISO-8859-8-I is
// ISO-8859-8's table; the numbers Windows lacks (ISO-8859-10, -14 and -16)
// continue the 2859x row.
constexpr std::array kInfos = {
    CodePageInfo{866, "ibm866", false},
    CodePageInfo{874, "windows-874", true},
    CodePageInfo{932, "shift_jis", true},
    CodePageInfo{936, "gbk", true},
    CodePageInfo{949, "euc-kr", true},
    CodePageInfo{950, "big5", true},
    CodePageInfo{1250, "windows-1250", true},
    CodePageInfo{1251, "windows-1251", true},
    CodePageInfo{1252, "windows-1252", true},
    CodePageInfo{1253, "windows-1253", true},
    CodePageInfo{1254, "windows-1254", true},
    CodePageInfo{1255, "windows-1255", true},
    CodePageInfo{1256, "windows-1256", true},
    CodePageInfo{1257, "windows-1257", true},
    CodePageInfo{1258, "windows-1258", true},
    CodePageInfo{10000, "macintosh", false},
    CodePageInfo{10007, "x-mac-cyrillic", false},
    CodePageInfo{20866, "koi8-r", false},
    CodePageInfo{20932, "euc-jp", false},
    CodePageInfo{21866, "koi8-u", false},
    CodePageInfo{28592, "iso-8859-2", false},
    CodePageInfo{28593, "iso-8859-3", false},
    CodePageInfo{28594, "iso-8859-4", false},
    CodePageInfo{28595, "iso-8859-5", false},
    CodePageInfo{28596, "iso-8859-6", false},
    CodePageInfo{28597, "iso-8859-7", false},
    CodePageInfo{28598, "iso-8859-8", false},
    CodePageInfo{28600, "iso-8859-10", false},
    CodePageInfo{28603, "iso-8859-13", false},
    CodePageInfo{28604, "iso-8859-14", false},
    CodePageInfo{28605, "iso-8859-15", false},
    CodePageInfo{28606, "iso-8859-16", false},
    CodePageInfo{38598, "iso-8859-8-i", false},
    CodePageInfo{54936, "gb18030", false},
    CodePageInfo{65001, "utf-8", false},
};

}  // namespace

std::span<const CodePageInfo> KnownCodePages() noexcept { return kInfos; }

}  // namespace pelmet::encodings
