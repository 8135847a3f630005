#include "http/page_sending.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <variant>

#include "browser/browser_sending.hpp"
#include "cli/exit_status.hpp"
#include "forms/block_reading.hpp"
#include "forms/block_verdict.hpp"
#include "forms/form_choice.hpp"
#include "http/body_stream.hpp"
#include "http/form_submission.hpp"
#include "pages/page_encoding.hpp"
#include "pages/page_loading.hpp"
#include "pelmet/code_page.hpp"

namespace pelmet::tool {

namespace {

// Writes the body to --output ("-" is the run's own output).
void Save(const std::string& body, const std::string& file, PageWork& page) {
  if (file == "-") {
    page.output = body;
    return;
  }
  errno = 0;  // before the open, whose failure says why
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(file.c_str(), "wb"), std::fclose);
  bool written = out && std::fwrite(body.data(), 1, body.size(), out.get()) == body.size();
  written = written && std::fclose(out.release()) == 0;
  if (!written) throw PageError(kSaveFailed, "cannot write " + file + ": " + std::strerror(errno ? errno : EIO));
}

WebResponse Send(HttpSession& session, const WebRequest& request, const std::string& shownUrl) {
  try {
    return session.Send(request, shownUrl);
  } catch (const NetworkError& error) {
    throw PageError(kNetworkFailed, error.what());
  } catch (const UploadError& error) {
    throw PageError(kPageFailed, error.what());  // it names the file
  }
}

// The page's --form block read by the component's rules as the request
// that sends it (`shown`: secrets as output shows them). `warning`, when
// given, gets ChooseForm's.
WebRequest ComponentFormWebRequest(const LoadedPage& page, const Options& options, bool shown, std::string* warning) {
  const std::vector<TextView> blocks = FindFormBlocks(page.text);
  const unsigned codePage = options.codePage ? options.codePage : QueryCodePage(page.encoding);
  std::variant<ChosenForm, std::string> chosen =
      ChooseForm(blocks, options, *BuiltInCodePage(codePage), shown, warning);
  if (const std::string* error = std::get_if<std::string>(&chosen)) throw PageError(kPageFailed, *error);
  ChosenForm& form = std::get<ChosenForm>(chosen);
  if (!form.read.verdict.Accepted())
    throw PageError(kPageFailed, options.form->Describe() + " was not accepted (" + ReasonText(form.read.verdict) +
                                     "), so it cannot be sent");
  // A page fetched is where the form was; --base says where a page file was.
  const std::string base = options.base ? *options.base : page.url;
  const std::string referer = page.url.empty() ? base : page.url;
  try {
    return FormWebRequest(*form.read.form, base, referer);
  } catch (const SubmitError& error) {
    throw PageError(kPageFailed, options.form->Describe() + ": " + error.what());
  }
}

// The page's --form form as the request that sends it, by the run's rules.
WebRequest ChosenRequest(const LoadedPage& page, const Options& options, bool shown,
                         std::string* warning = nullptr) {
  WebRequest request = options.rules == Rules::Browser ? BrowserFormWebRequest(page, options, shown, warning)
                                                       : ComponentFormWebRequest(page, options, shown, warning);
  request.referer = RefererOf(request.referer);
  return request;
}

PageWork Sent(const Options& options, HttpSession& session, std::string& warning) {
  const std::string& name = options.files.front();
  LoadedPage page = LoadPage(name, options, session);
  const WebRequest shown = ChosenRequest(page, options, true, &warning);
  warning = JoinedWarnings(page.warning, warning);
  if (options.curl) {
    PageWork work;
    work.name = name;
    work.output = CurlCommand(shown, session.Settings(), options.cookieJar ? std::string() : session.CookiesFor(shown.url));
    return work;
  }
  const WebRequest request = ChosenRequest(page, options, false);
  // Messages name the request with its secrets masked, even with --show-secrets.
  Options masked = options;
  masked.showSecrets = false;
  const std::string named = ChosenRequest(page, masked, true).url;
  WebResponse response = Send(session, request, named);
  // An answer of 4xx or 5xx is kept and described all the same, as curl
  // keeps it: its page often says what went wrong. The run then fails.
  std::optional<PageError> failed = StatusError(response);
  if (failed)
    failed.emplace(failed->Status(), named + ": the server answered with status " + std::to_string(response.status));
  // The answer is described whole, as any page, under its address.
  Options answer = options;
  answer.form.reset();
  answer.fillSteps.clear();
  if (options.layout != OutputLayout::JsonLines)
    answer.layout = options.Json() ? OutputLayout::JsonEach : OutputLayout::ReadableEach;
  PageWork work;
  if (options.output) {
    work.name = response.url;
    Save(options.include ? response.headers + response.body : response.body, *options.output, work);
  } else {
    std::string url = response.url;
    work = DescribeLoadedPage(std::move(url), DecodeResponse(std::move(response), answer), answer);
  }
  if (failed && work.error.empty()) {
    work.error = failed->what();
    work.status = failed->Status();
  }
  return work;
}

}  // namespace

PageWork SendPage(const Options& options, HttpSession& session) {
  std::string warning;
  try {
    if (options.output && !options.submit) {  // a fetched page saved as it came
      const std::string& name = options.files.front();
      WebResponse response = Send(session, {name, std::nullopt, {}, {}}, name);
      const std::optional<PageError> failed = StatusError(response);
      PageWork work;
      work.name = name;
      // whatever the status, as curl saves it
      Save(options.include ? response.headers + response.body : response.body, *options.output, work);
      if (failed) {
        work.error = failed->what();
        work.status = failed->Status();
      }
      return work;
    }
    PageWork work = Sent(options, session, warning);
    work.warning = JoinedWarnings(std::move(warning), work.warning);
    return work;
  } catch (const PageError& error) {
    PageWork work;
    work.name = options.files.front();
    work.warning = std::move(warning);
    work.error = error.what();
    work.status = error.Status();
    return work;
  }
}

}  // namespace pelmet::tool
