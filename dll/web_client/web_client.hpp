// What a Pelmet.WebClient object holds and does, apart from COM: the last
// page, the HTTP control's URL and httpheader, and the requests it sends.
#pragma once

#include <memory>
#include <optional>

#include "pelmet/html_form.hpp"
#include "web_client/browser_page.hpp"
#include "web_client/web_session.hpp"
#include "platform/windows_code_page.hpp"

namespace pelmet::dll {

class WebClient {
 public:
  // GET of `url`, resolved against the last page's URL.
  Text Get(TextView url);
  // The form's request as SetQuery prepares it, from the last page.
  Text Submit(HTMLForm& form);
  // What URL and httpheader hold: GET when httpheader is empty, else POST.
  Text Send();

  // The forms of the page last fetched, read by browser rules on first use
  // and shared by the objects handed out until the next request.
  const std::shared_ptr<BrowserPageState>& BrowserForms();
  // Sends form `form` of `state` as a browser does with the button asked for.
  Text SubmitBrowserForm(const BrowserPageState& state, std::size_t form, const ButtonRequest& button);

  Text url;         // the control's URL; after a request, the final URL
  Text httpheader;  // the control's header block; emptied by every request

  const WebResponse& Response() const noexcept { return response_; }
  const Text& ResponseText() const noexcept { return responseText_; }
  // The encoding the last response was read in ("" before any).
  Text Charset() const;

  // The code page of a submission's escapes: set, else the last page's, else UTF-8.
  unsigned CodePage() const noexcept;
  // 0 goes back to following the pages. Throws for a code page the system lacks.
  void PutCodePage(long number);

  WebSession& Session() noexcept { return session_; }

 private:
  Text Fetch(WebRequest request);
  Text Absolute(TextView url) const;

  WebSession session_;
  WebResponse response_;
  Text responseText_;
  std::shared_ptr<BrowserPageState> browserPage_;
  unsigned pageCodePage_ = 0;  // the last response's, 0 before any
  unsigned codePage_ = 0;      // set by the client, 0 when not
};

}  // namespace pelmet::dll
