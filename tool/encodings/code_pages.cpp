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

struct IcuTable {
  unsigned number;
  const char* icuName;  // null: the core's own code page
};

// ICU's data may lack ISO-8859-16: its code page is this library's own table.
constexpr const char* kOwnTable = "";

// ICU's names for the tables of the known code pages (KnownCodePages()):
// ICU's "windows-*" tables follow Microsoft's, and ibm-943_P15A-2003 is
// Windows' Shift_JIS (code page 932).
constexpr std::array kIcuTables = {
    IcuTable{866, "ibm-866_P100-1995"},
    IcuTable{874, "windows-874-2000"},
    IcuTable{932, "ibm-943_P15A-2003"},
    IcuTable{936, "windows-936-2000"},
    IcuTable{949, "windows-949-2000"},
    IcuTable{950, "windows-950-2000"},
    IcuTable{1250, "windows-1250"},
    IcuTable{1251, "windows-1251"},
    IcuTable{1252, nullptr},
    IcuTable{1253, "windows-1253"},
    IcuTable{1254, "windows-1254"},
    IcuTable{1255, "windows-1255"},
    IcuTable{1256, "windows-1256"},
    IcuTable{1257, "windows-1257"},
    IcuTable{1258, "windows-1258"},
    IcuTable{10000, "macos-0_2-10.2"},
    IcuTable{10007, "macos-7_3-10.2"},
    IcuTable{20866, "ibm-878_P100-1996"},
    IcuTable{20932, "ibm-33722_P12A_P12A-2009_U2"},
    IcuTable{21866, "ibm-1168_P100-2002"},
    IcuTable{28592, "ibm-912_P100-1995"},
    IcuTable{28593, "ibm-913_P100-2000"},
    IcuTable{28594, "ibm-914_P100-1995"},
    IcuTable{28595, "ibm-915_P100-1995"},
    IcuTable{28596, "ibm-1089_P100-1995"},
    IcuTable{28597, "ibm-9005_X110-2007"},
    IcuTable{28598, "ibm-5012_P100-1999"},
    IcuTable{28600, "iso-8859_10-1998"},
    IcuTable{28603, "ibm-921_P100-1995"},
    IcuTable{28604, "iso-8859_14-1998"},
    IcuTable{28605, "ibm-923_P100-1998"},
    IcuTable{28606, kOwnTable},
    IcuTable{38598, "ibm-5012_P100-1999"},
    IcuTable{54936, "gb18030"},
    IcuTable{65001, nullptr},
};

class IcuCodePage final : public CodePage {
 public:
  IcuCodePage(unsigned number, const char* icuName, bool windowsAnsi)
      : number_(number), icuName_(icuName), windowsAnsi_(windowsAnsi) {}

  bool Encode(char32_t codePoint, std::string& bytes) const override {
    // ASCII is itself in every code page here, as in Windows'; ICU's IBM
    // tables (866, 943) move 0x1A, 0x1C and 0x7F to other control characters.
    if (codePoint < 0x80) {
      bytes.push_back(static_cast<char>(codePoint));
      return true;
    }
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

const CodePage* CodePageByNumber(unsigned number) {
  const std::span<const CodePageInfo> known = KnownCodePages();
  const auto found = std::find_if(known.begin(), known.end(),
                                  [&](const CodePageInfo& info) { return info.number == number; });
  if (found == known.end()) return nullptr;
  const auto table = std::find_if(kIcuTables.begin(), kIcuTables.end(),
                                  [&](const IcuTable& entry) { return entry.number == number; });
  if (table == kIcuTables.end()) return nullptr;
  if (!table->icuName) return pelmet::BuiltInCodePage(number);
  // Made once each, on first use, and kept for the life of the process.
  static std::array<std::unique_ptr<const CodePage>, kIcuTables.size()> made;
  static std::mutex guard;
  const std::lock_guard lock(guard);
  auto& codePage = made[static_cast<std::size_t>(table - kIcuTables.begin())];
  if (codePage) return codePage.get();
  if (table->icuName == kOwnTable)
    codePage = std::make_unique<TableCodePage>(*SingleByteTableFor(found->name));
  else
    codePage = std::make_unique<IcuCodePage>(number, table->icuName, found->windowsAnsi);
  return codePage.get();
}

}  // namespace pelmet::encodings
