#include "pelmet/encodings/code_pages.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>

#include "icu_converter.hpp"
#include "single_byte_table.hpp"
#include "windows_differences.hpp"

namespace pelmet::encodings {

namespace {

struct Entry {
  CodePageInfo info;
  const char* icuName;  // null: the core's own code page
};

// ICU's data may lack ISO-8859-16: its code page is this library's own table.
constexpr const char* kOwnTable = "";

// ICU's names for the tables Windows uses: its "windows-*" tables follow
// Microsoft's, and ibm-943_P15A-2003 is Windows' Shift_JIS (code page 932).
// ISO-8859-8-I is ISO-8859-8's table; the numbers Windows lacks (ISO-8859-10,
// -14 and -16) continue the 2859x row.
constexpr std::array kEntries = {
    Entry{{866, "ibm866", false}, "ibm-866_P100-1995"},
    Entry{{874, "windows-874", true}, "windows-874-2000"},
    Entry{{932, "shift_jis", true}, "ibm-943_P15A-2003"},
    Entry{{936, "gbk", true}, "windows-936-2000"},
    Entry{{949, "euc-kr", true}, "windows-949-2000"},
    Entry{{950, "big5", true}, "windows-950-2000"},
    Entry{{1250, "windows-1250", true}, "windows-1250"},
    Entry{{1251, "windows-1251", true}, "windows-1251"},
    Entry{{1252, "windows-1252", true}, nullptr},
    Entry{{1253, "windows-1253", true}, "windows-1253"},
    Entry{{1254, "windows-1254", true}, "windows-1254"},
    Entry{{1255, "windows-1255", true}, "windows-1255"},
    Entry{{1256, "windows-1256", true}, "windows-1256"},
    Entry{{1257, "windows-1257", true}, "windows-1257"},
    Entry{{1258, "windows-1258", true}, "windows-1258"},
    Entry{{10000, "macintosh", false}, "macos-0_2-10.2"},
    Entry{{10007, "x-mac-cyrillic", false}, "macos-7_3-10.2"},
    Entry{{20866, "koi8-r", false}, "ibm-878_P100-1996"},
    Entry{{20932, "euc-jp", false}, "ibm-33722_P12A_P12A-2009_U2"},
    Entry{{21866, "koi8-u", false}, "ibm-1168_P100-2002"},
    Entry{{28592, "iso-8859-2", false}, "ibm-912_P100-1995"},
    Entry{{28593, "iso-8859-3", false}, "ibm-913_P100-2000"},
    Entry{{28594, "iso-8859-4", false}, "ibm-914_P100-1995"},
    Entry{{28595, "iso-8859-5", false}, "ibm-915_P100-1995"},
    Entry{{28596, "iso-8859-6", false}, "ibm-1089_P100-1995"},
    Entry{{28597, "iso-8859-7", false}, "ibm-9005_X110-2007"},
    Entry{{28598, "iso-8859-8", false}, "ibm-5012_P100-1999"},
    Entry{{28600, "iso-8859-10", false}, "iso-8859_10-1998"},
    Entry{{28603, "iso-8859-13", false}, "ibm-921_P100-1995"},
    Entry{{28604, "iso-8859-14", false}, "iso-8859_14-1998"},
    Entry{{28605, "iso-8859-15", false}, "ibm-923_P100-1998"},
    Entry{{28606, "iso-8859-16", false}, kOwnTable},
    Entry{{38598, "iso-8859-8-i", false}, "ibm-5012_P100-1999"},
    Entry{{54936, "gb18030", false}, "gb18030"},
    Entry{{65001, "utf-8", false}, nullptr},
};

constexpr std::array<CodePageInfo, kEntries.size()> MakeInfos() {
  std::array<CodePageInfo, kEntries.size()> infos{};
  for (std::size_t i = 0; i < kEntries.size(); ++i) infos[i] = kEntries[i].info;
  return infos;
}
constexpr std::array kInfos = MakeInfos();

class IcuCodePage final : public CodePage {
 public:
  IcuCodePage(unsigned number, const char* icuName, bool windowsAnsi)
      : number_(number), icuName_(icuName), windowsAnsi_(windowsAnsi) {}

  bool Encode(char32_t codePoint, std::string& bytes) const override {
    if (windowsAnsi_) {
      if (const auto windows = WindowsDifference(number_, codePoint)) {
        bytes.append(*windows);
        return !windows->empty();
      }
    }
    return IcuEncode(ThreadConverter(icuName_), codePoint, bytes);
  }

 private:
  unsigned number_;
  const char* icuName_;
  bool windowsAnsi_;
};

// A single-byte code page escaped through the reverse of its table.
class TableCodePage final : public CodePage {
 public:
  explicit TableCodePage(const SingleByteTable& table) : table_(table) {}

  bool Encode(char32_t codePoint, std::string& bytes) const override {
    if (codePoint == 0xFFFD) return false;  // the table's mark for an undefined byte
    const auto found = std::find(table_.begin(), table_.end(), codePoint);
    if (codePoint > 0xFFFF || found == table_.end()) return false;
    bytes.push_back(static_cast<char>(found - table_.begin()));
    return true;
  }

 private:
  const SingleByteTable& table_;
};

}  // namespace

std::span<const CodePageInfo> KnownCodePages() noexcept { return kInfos; }

const CodePage* CodePageByNumber(unsigned number) {
  const auto found = std::find_if(kEntries.begin(), kEntries.end(),
                                  [&](const Entry& entry) { return entry.info.number == number; });
  if (found == kEntries.end()) return nullptr;
  if (!found->icuName) return pelmet::CodePageByNumber(number);
  // Made once each, on first use, and kept for the life of the process.
  static std::array<std::unique_ptr<const CodePage>, kEntries.size()> made;
  static std::mutex guard;
  const std::lock_guard lock(guard);
  auto& codePage = made[static_cast<std::size_t>(found - kEntries.begin())];
  if (codePage) return codePage.get();
  if (found->icuName == kOwnTable)
    codePage = std::make_unique<TableCodePage>(*SingleByteTableFor(found->info.name));
  else
    codePage = std::make_unique<IcuCodePage>(number, found->icuName, found->info.windowsAnsi);
  return codePage.get();
}

}  // namespace pelmet::encodings
