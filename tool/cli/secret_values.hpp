// The values of --set-env and --set-file, and the password of --user-env
// and --user-file, read when a run starts.
#pragma once

#include "cli/command_line.hpp"

namespace pelmet::tool {

// Puts the value of each secret still to read into its fill step: the
// environment variable's value, or the file's contents ("-" standard
// input; one trailing line break dropped), in command-line order. Throws
// UsageError; messages never hold a value.
// The password of --user-env and --user-file joins the user's name.
void ReadSecretValues(Options& options);

}  // namespace pelmet::tool
