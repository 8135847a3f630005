// A filled form as the request that sends it, and as the curl command line
// that would.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "http/http_session.hpp"
#include "pelmet/html_form.hpp"

namespace pelmet::tool {

// The form cannot be sent; the message says why in one line.
class SubmitError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The request a browser sends for the form: its action, character
// references decoded, resolved against `base` (the page's address; empty
// for a page file without one) without its fragment, the query in the
// form's code page on the URL (GET) or as the body (POST), `referer` sent
// as the Referer. Sets the form's Action to the resolved address. Throws
// SubmitError.
WebRequest FormWebRequest(HTMLForm& form, const std::string& base, const std::string& referer);

// One curl command line, shell-quoted, that sends `request` as the tool
// does over a session of these `settings`: the same user agent, redirects
// followed the same way, its header lines, user, proxy and --insecure, and
// cookies read from and saved to its cookie jar when there is one, else
// `cookies` (a Cookie header's value, the run's cookies for the address)
// sent. Ends with LF.
std::string CurlCommand(const WebRequest& request, const SessionSettings& settings, const std::string& cookies);

// Text quoted for a POSIX shell: in apostrophes, each apostrophe as '\''.
std::string ShellQuoted(const std::string& text);

}  // namespace pelmet::tool
