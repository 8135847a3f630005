// The runs that send something or keep what came back: --submit, --curl
// and --output, each on the one page of the run.
#pragma once

#include "cli/command_line.hpp"
#include "http/http_session.hpp"
#include "output/page_description.hpp"

namespace pelmet::tool {

// --curl: the chosen form's curl command as the output. --submit: the
// chosen form sent, and the answer described as a page of its own (named
// by its address), or saved to --output. --output alone: the fetched page
// saved. A failure is the PageWork's error and status; saving fails with
// kSaveFailed. Its warning says when several forms bear the chosen name.
PageWork SendPage(const Options& options, HttpSession& session);

}  // namespace pelmet::tool
