// The checks of Pelmet.dll's test clients and their report. Each check prints
// its line at once, "ok - <name>" or "not ok - <name>: <detail>", and Report
// prints the client's last line, "REPORT <client> checks=N failures=M", which
// scripts/test_dll.sh reads. Checks may come from any thread: every line
// is printed whole and counted with it.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace checking {

// Counts one check and prints its line; a failure's detail, when there is
// one, follows its name after ": ".
void Check(std::string_view name, bool passed, std::string_view detail = {});
void CheckHr(std::string_view name, HRESULT actual, HRESULT expected);
// Texts compare unit for unit; a failure shows both (see Printable).
void CheckText(std::string_view name, std::wstring_view actual, std::wstring_view expected);
void CheckText(std::string_view name, std::u16string_view actual, std::u16string_view expected);
// A text that may be missing: a null text equals only a null text, so a
// missing value never passes for an empty one.
void CheckText(std::string_view name, const wchar_t* actual, const wchar_t* expected);

// "0x" and eight upper-case hex digits: an HRESULT, a DISPID, flags.
std::string Hex(long value);
// The first 200 units of a text, printable ASCII as it is and every other
// unit as \uXXXX, with the length of a longer text.
std::string Printable(std::u16string_view text);
std::string Printable(std::wstring_view text);

// Prints the REPORT line; the client's exit code, 0 when no check failed.
int Report(std::string_view client);

}  // namespace checking
