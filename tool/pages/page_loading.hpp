// A page of the run read into text: a page file, or a page fetched over the
// run's session, each in the encoding a browser would read it in.
#pragma once

#include <string>

#include "cli/command_line.hpp"
#include "http/http_session.hpp"
#include "pages/page_encoding.hpp"
#include "pelmet/text.hpp"

namespace pelmet::tool {

struct LoadedPage {
  Text text;
  PageEncoding encoding;
  std::string url;  // where a fetched page came from, after redirects; empty for a file
  std::string warning;  // how it came to be read as it was, when that needs saying
};

// Two warnings as one line; either may be empty.
std::string JoinedWarnings(std::string first, const std::string& second);

// A page file read, or a page fetched over `session` (http and https
// addresses; a 4xx or 5xx answer is an error). Throws PageError.
LoadedPage LoadPage(const std::string& name, const Options& options, HttpSession& session);

// The bytes of an answer as a page, in the encoding ChoosePageEncoding
// picks with the answer's Content-Type charset.
LoadedPage DecodeResponse(WebResponse&& response, const Options& options);

}  // namespace pelmet::tool
