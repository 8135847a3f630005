#include "pelmet/encodings/code_pages.hpp"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "icu_converter.hpp"
#include "pelmet/charset_labels.hpp"
#include "pelmet/encoders.hpp"
#include "windows_differences.hpp"

namespace pelmet::encodings {

namespace {

// ICU's copies of Microsoft's tables for the Windows ANSI code pages of
// more than one byte, which hold thousands of mappings the standard's
// encoders have not (end-user-defined areas, vendor rows) or have others
// for. Windows' Shift_JIS is IBM's code page 943 in ICU.
struct IcuTable {
  unsigned number;
  const char* icuName;
};
constexpr IcuTable kIcuTables[] = {
    {932, "ibm-943_P15A-2003"},
    {936, "windows-936-2000"},
    {949, "windows-949-2000"},
    {950, "windows-950-2000"},
};

// The bytes Windows gives a character in an ANSI code page: ICU's copy of
// Windows' table, or the standard's encoder where its table is Windows',
// with Windows' own bytes where the two still part (windows_differences).
class WindowsCodePage final : public CodePage {
 public:
  WindowsCodePage(unsigned number, const Charset& charset, const char* icuName)
      : number_(number), standard_(charset), icuName_(icuName) {}

  bool Encode(char32_t codePoint, std::string& bytes) const override {
    // ASCII is itself in every ANSI code page; ICU's IBM 943 moves 0x1A,
    // 0x1C and 0x7F to other control characters.
    if (codePoint < 0x80) {
      bytes.push_back(static_cast<char>(codePoint));
      return true;
    }
    if (const auto windows = WindowsDifference(number_, codePoint)) {
      bytes.append(*windows);
      return !windows->empty();
    }
    return icuName_ ? IcuEncode(ThreadConverter(icuName_), codePoint, bytes) : standard_.Encode(codePoint, bytes);
  }

 private:
  unsigned number_;
  EncoderCodePage standard_;
  const char* icuName_;  // null: the standard's table is Windows' but for the differences
};

std::unique_ptr<const CodePage> MakeCodePage(const Charset& charset) {
  if (!charset.windowsAnsi) return std::make_unique<EncoderCodePage>(charset);
  const auto icu = std::find_if(std::begin(kIcuTables), std::end(kIcuTables),
                                [&](const IcuTable& table) { return table.number == charset.codePage; });
  return std::make_unique<WindowsCodePage>(charset.codePage, charset,
                                           icu == std::end(kIcuTables) ? nullptr : icu->icuName);
}

}  // namespace

const CodePage* CodePageByNumber(unsigned number) {
  const std::span<const CodePageInfo> known = KnownCodePages();
  const auto found = std::find_if(known.begin(), known.end(),
                                  [&](const CodePageInfo& info) { return info.number == number; });
  if (found == known.end()) return nullptr;
  if (const CodePage* own = pelmet::BuiltInCodePage(number)) return own;
  // Made once each, on first use, and kept for the life of the process.
  static std::vector<std::unique_ptr<const CodePage>> made(known.size());
  static std::mutex guard;
  const std::lock_guard lock(guard);
  auto& codePage = made[static_cast<std::size_t>(found - known.begin())];
  if (!codePage) codePage = MakeCodePage(*CharsetByCodePage(number));
  return codePage.get();
}

}  // namespace pelmet::encodings
