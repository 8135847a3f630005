#include "browser/browser_sending.hpp"

#include "browser/browser_choice.hpp"
#include "cli/exit_status.hpp"
#include "io/utf8.hpp"
#include "pelmet/browser_forms.hpp"

namespace pelmet::tool {

WebRequest BrowserFormWebRequest(const LoadedPage& page, const Options& options, bool shown, std::string* warning) {
  const BrowserPage read = ReadBrowserPage(page.text);
  std::variant<ChosenBrowserForm, std::string> chosen = ChooseBrowserForm(read, options, shown, warning);
  if (const std::string* error = std::get_if<std::string>(&chosen)) throw PageError(kPageFailed, *error);
  const ChosenBrowserForm& form = std::get<ChosenBrowserForm>(chosen);
  if (!form.sends) throw PageError(kPageFailed, options.form->Describe() + ": " + form.how);
  // A page fetched is where the form was; --base says where a page file was.
  const std::string pageUrl = !page.url.empty() ? page.url : options.base.value_or(std::string());
  if (pageUrl.empty())
    throw PageError(kPageFailed, options.form->Describe() + ": a page file needs --base URL, the address it came from, to be sent");
  BrowserRequest request = PrepareBrowserRequest(read, form.form, form.submission, DecodeUtf8(pageUrl),
                                                 *page.encoding.charset, NewMultipartBoundary());
  if (request.method.empty()) throw PageError(kPageFailed, options.form->Describe() + ": its method (dialog) sends nothing");
  WebRequest web;
  web.url = EncodeUtf8(request.url);
  web.referer = pageUrl;
  if (request.method == "POST") {
    web.body = std::move(request.body);  // its files are read as the request goes out
    // libcurl names a body application/x-www-form-urlencoded itself, and
    // leaves the name off the GET that a 303 turns the POST into, as
    // browsers do; a header of our own would go with that GET too.
    if (request.contentType != EnctypeName(FormEnctype::UrlEncoded))
      web.headers.push_back("Content-Type: " + request.contentType);
  }
  return web;
}

}  // namespace pelmet::tool
