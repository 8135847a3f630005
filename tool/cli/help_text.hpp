// What the tool prints about itself: --help, grouped as the manual is and
// fitting 80 columns, and the bash completion script. Both are made from
// the option table.
#pragma once

#include <string>

namespace pelmet::tool {

std::string HelpText();

// A bash script that completes the tool's options, the words some of them
// take and file names where an option or a page takes a file.
std::string BashCompletion();

}  // namespace pelmet::tool
