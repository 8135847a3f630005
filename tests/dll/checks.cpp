/*
 * Implements the checks of checks.hpp. Check and Report hold one process-wide exclusive SRW lock,
 * so a line and its counters change together, and Report's totals match the lines printed before
 * it, whatever thread checked. CheckHr and the text checks only build a comparison and a failure
 * detail for Check. Wide texts are read as UTF-16 units, so one comparison and one Printable serve
 * both text types.
 */
#include "checks.hpp"

#include <cstdio>

namespace checking {

namespace {

// Guards the counts and the output: a line and its count go together, and
// the REPORT line counts every line printed before it.
SRWLOCK outputLock = SRWLOCK_INIT;
int checks = 0;
int failures = 0;

// Holds outputLock for one scope; not copyable, so the lock is released exactly once.
class OutputLock {
 public:
  OutputLock() { AcquireSRWLockExclusive(&outputLock); }
  ~OutputLock() { ReleaseSRWLockExclusive(&outputLock); }
  OutputLock(const OutputLock&) = delete;
  OutputLock& operator=(const OutputLock&) = delete;
};

// printf's "%.*s" takes an int length, and views need not end in a null.
int Length(std::string_view text) { return static_cast<int>(text.size()); }

// Views wchar_t text as char16_t without copying; the static_assert stops builds where their sizes
// differ.
std::u16string_view Units(std::wstring_view text) {
  static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows texts are UTF-16");
  return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

}  // namespace

void Check(std::string_view name, bool passed, std::string_view detail) {
  const OutputLock lock;
  ++checks;
  if (passed) {
    std::printf("ok - %.*s\n", Length(name), name.data());
  } else {
    ++failures;
    std::printf("not ok - %.*s%s%.*s\n", Length(name), name.data(), detail.empty() ? "" : ": ",
                Length(detail), detail.data());
  }
  // Flushed at once so the line is out before any later step can end the process.
  std::fflush(stdout);
}

void CheckHr(std::string_view name, HRESULT actual, HRESULT expected) {
  Check(name, actual == expected, "got " + Hex(actual) + ", expected " + Hex(expected));
}

void CheckText(std::string_view name, std::u16string_view actual, std::u16string_view expected) {
  Check(name, actual == expected,
        "got \"" + Printable(actual) + "\", expected \"" + Printable(expected) + "\"");
}

void CheckText(std::string_view name, std::wstring_view actual, std::wstring_view expected) {
  CheckText(name, Units(actual), Units(expected));
}

void CheckText(std::string_view name, const wchar_t* actual, const wchar_t* expected) {
  // Only two non-null texts compare by content; a null equals only a null.
  const bool same = actual && expected ? std::wstring_view(actual) == expected : actual == expected;
  const auto shown = [](const wchar_t* text) {
    if (!text) return std::string("null");
    std::string quoted(1, '"');
    quoted.append(Printable(std::wstring_view(text))).push_back('"');
    return quoted;
  };
  Check(name, same, "got " + shown(actual) + ", expected " + shown(expected));
}

std::string Hex(long value) {
  char text[16];
  // Prints the 32-bit pattern: -1 gives "0xFFFFFFFF".
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(value));
  return text;
}

std::string Printable(std::u16string_view text) {
  std::string out;
  for (const char16_t c : text.substr(0, 200)) {
    if (c >= 0x20 && c < 0x7F) {
      out.push_back(static_cast<char>(c));
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
      out += escape;
    }
  }
  if (text.size() > 200) out += "... (" + std::to_string(text.size()) + " units)";
  return out;
}

std::string Printable(std::wstring_view text) { return Printable(Units(text)); }

int Report(std::string_view client) {
  const OutputLock lock;
  std::printf("REPORT %.*s checks=%d failures=%d\n", Length(client), client.data(), checks, failures);
  std::fflush(stdout);
  return failures == 0 ? 0 : 1;
}

}  // namespace checking
