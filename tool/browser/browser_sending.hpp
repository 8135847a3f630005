// The --form form of a page read by browser rules as the request the tool
// sends for it.
#pragma once

#include "cli/command_line.hpp"
#include "http/http_session.hpp"
#include "pages/page_loading.hpp"

namespace pelmet::tool {

// The request a browser sends for the chosen, filled form (`shown`: secrets
// as output shows them). Throws PageError when the form cannot be had or
// sent: a page file needs --base for an address to send to.
WebRequest BrowserFormWebRequest(const LoadedPage& page, const Options& options, bool shown,
                                 std::string* warning = nullptr);

}  // namespace pelmet::tool
