// The system ANSI code page (GetACP) for the URL encoder's escapes.
#pragma once

#include "pelmet/code_page.hpp"

namespace pelmet::dll {

const CodePage& AnsiCodePage();

}  // namespace pelmet::dll
