/*
 * Turns one loaded page into its finished output in the run's layout, or into an error line.
 * PreparePage loads the page and passes it to DescribeLoadedPage, which either describes it at
 * once through Describe or, for a large page under component rules with no --form, keeps its text
 * for a later DescribeLargePage on several threads. Describe takes the browser-rules path or the
 * block path, and either one frames its descriptions with PageOutput's Begin, then Form for each
 * form, then End. PageWork carries the name, encoding, code page, URL, warning and status through
 * these steps.
 */
#include "output/page_description.hpp"

#include <cstddef>
#include <utility>
#include <variant>
#include <vector>

#include "cli/exit_status.hpp"
#include "forms/block_reading.hpp"
#include "forms/form_choice.hpp"
#include "output/form_description.hpp"
#include "output/page_output.hpp"
#include "browser/browser_choice.hpp"
#include "browser/browser_description.hpp"
#include "browser/submitter_choice.hpp"
#include "io/utf8.hpp"
#include "pelmet/browser_forms.hpp"
#include "pelmet/code_page.hpp"

namespace pelmet::tool {

namespace {

// Pages of at least this many units are worth describing on several
// threads; smaller ones are described whole on the thread that read them.
constexpr std::size_t kLargePageUnits = std::size_t{1} << 20;
// Size at which Describe hands the gathered output to the drain, so that with a drain the output
// stays near this size instead of growing to the whole page.
constexpr std::size_t kDrainBytes = std::size_t{1} << 20;

OutputFormat FormatOf(const Options& options) {
  return options.Json() ? OutputFormat::Json : OutputFormat::Readable;
}

std::optional<std::size_t> UnclosedFormTagLine(TextView page, const std::vector<TextView>& blocks) {
  const std::optional<std::size_t> at = FindUnclosedFormTag(page, blocks);
  if (!at) return std::nullopt;
  return LineOf(page, *at);
}

// Only the --form block, after the fills. Returns why it cannot be
// described, or nothing; `warning` says when several forms bear the name.
std::optional<std::string> DescribeChosenForm(const std::vector<TextView>& blocks, const Options& options,
                                              const CodePage& codePage, PageOutput& page, std::string& out,
                                              std::string& warning) {
  std::variant<ChosenForm, std::string> chosen = ChooseForm(blocks, options, codePage, true, &warning);
  // A string alternative is why no block could be chosen; the caller clears the output and returns
  // it.
  if (std::string* error = std::get_if<std::string>(&chosen)) return std::move(*error);
  ChosenForm& form = std::get<ChosenForm>(chosen);
  if (options.queryOnly) {  // the query alone, in place of everything else
    out = EncodeUtf8(form.read.form->Query()) + '\n';
    return std::nullopt;
  }
  FormDescriber describer(FormatOf(options));
  page.Form(out, describer.Describe(form.index, form.read.verdict, *form.read.form));
  return std::nullopt;
}

// The page's forms read and sent by browser rules: every form, or the
// --form one, with the request its submitter (--press, else pressing
// Enter) makes.
std::optional<std::string> DescribeBrowserForms(PageWork& work, TextView text, const Options& options, std::string& out) {
  const BrowserPage read = ReadBrowserPage(text);
  const Text url = DecodeUtf8(work.url);
  const BrowserFormContext context{&read, url, work.encoding.charset};
  PageOutput page(options.layout, work.name, "browser", work.recordMembers);
  page.Begin(out, work.encoding, work.codePage);
  if (options.form) {
    std::variant<ChosenBrowserForm, std::string> chosen = ChooseBrowserForm(read, options, true, &work.warning);
    if (std::string* error = std::get_if<std::string>(&chosen)) {
      // Begin has already written the heading or the start of the document into out, so a refused
      // choice clears it and the page gives nothing.
      out.clear();
      return std::move(*error);
    }
    const ChosenBrowserForm& form = std::get<ChosenBrowserForm>(chosen);
    if (options.queryOnly) {  // the query alone, in place of everything else
      // The query-only output replaces out wholesale, dropping what Begin wrote: it is the
      // URL-encoded entry list of the chosen submission, in the form's encoding.
      const Charset& encoding = FormEncoding(form.form, *work.encoding.charset);
      out = UrlEncodedEntries(ConstructEntryList(form.form, form.submission, encoding), encoding) + '\n';
      return std::nullopt;
    }
    page.Form(out, DescribeBrowserForm(FormatOf(options), context, form.number, form.form, form.sends,
                                       form.submission, form.how));
  } else {
    for (std::size_t i = 0; i < read.forms.size(); ++i) {
      const BrowserForm& form = read.forms[i];
      // With no --press given, each form gets its default submitter; on a refusal the form is
      // still described, with false for whether it sends, an empty submission, and the refusal as
      // its how-text.
      const std::variant<Submitter, std::string> submitter = ChooseSubmitter(form, std::nullopt);
      const std::string* refusal = std::get_if<std::string>(&submitter);
      BrowserSubmission submission;
      if (!refusal) submission.submitter = std::get<Submitter>(submitter).control;
      // Forms are numbered from 1.
      page.Form(out, DescribeBrowserForm(FormatOf(options), context, i + 1, form, !refusal, submission,
                                         refusal ? *refusal : std::get<Submitter>(submitter).how));
    }
  }
  page.End(out, std::nullopt, options.form.has_value());
  return std::nullopt;
}

// The page's output in `out`, or why there is none. A failed page leaves
// nothing in `out` (what was drained went out already).
std::optional<std::string> Describe(PageWork& work, TextView text, const Options& options,
                                    unsigned threads, std::string& out,
                                    const std::function<void(std::string&)>& drain) {
  if (options.rules == Rules::Browser) return DescribeBrowserForms(work, text, options, out);
  const std::vector<TextView> blocks = FindFormBlocks(text);
  const CodePage& codePage = *BuiltInCodePage(work.codePage);
  PageOutput page(options.layout, work.name, {}, work.recordMembers);
  page.Begin(out, work.encoding, work.codePage);
  if (options.form) {
    if (std::optional<std::string> error = DescribeChosenForm(blocks, options, codePage, page, out, work.warning)) {
      out.clear();
      return error;
    }
    // Query-only output returns before End, so nothing (no closing of a JSON document, no "No
    // forms found.") is appended after the query.
    if (options.queryOnly) return std::nullopt;
  } else {
    // Each block's description is framed as it arrives; with a drain, once out reaches kDrainBytes
    // it is handed over, so Begin's part may already be gone when End writes its part.
    DescribeEveryBlock(blocks, codePage, FormatOf(options), threads, [&](std::string_view description) {
      page.Form(out, description);
      if (drain && out.size() >= kDrainBytes) drain(out);
    });
  }
  page.End(out, UnclosedFormTagLine(text, blocks), options.form.has_value());
  return std::nullopt;
}

}  // namespace

PageWork DescribeLoadedPage(std::string name, LoadedPage loaded, const Options& options, std::string recordMembers) {
  PageWork page;
  page.name = std::move(name);
  page.recordMembers = std::move(recordMembers);
  page.encoding = loaded.encoding;
  // A nonzero --code page overrides the code page derived from the page's encoding.
  page.codePage = options.codePage ? options.codePage : QueryCodePage(page.encoding);
  page.url = !loaded.url.empty() ? loaded.url : options.base.value_or(std::string());
  auto named = [&](std::string warning) {
    return warning.empty() || !options.SeveralPages() ? warning : page.name + ": " + warning;
  };
  // A large page is only kept here, not described: output stays empty and DescribeLargePage must
  // follow. With --form or browser rules, a page of any size is described at once.
  if (loaded.text.size() >= kLargePageUnits && !options.form && options.rules == Rules::Component) {
    page.largeText = std::move(loaded.text);
    page.warning = named(std::move(loaded.warning));
    return page;
  }
  // One thread and no drain: the whole output is built in page.output.
  if (std::optional<std::string> error = Describe(page, loaded.text, options, 1, page.output, {})) {
    page.error = options.SeveralPages() ? page.name + ": " + *error : std::move(*error);
    page.status = kPageFailed;
  }
  // The loading warning is joined with any warning Describe set (a name several forms bear), and
  // the page name is prefixed only when the run reads several pages.
  page.warning = named(JoinedWarnings(std::move(loaded.warning), page.warning));
  return page;
}

PageWork PreparePage(std::string name, const Options& options, HttpSession& session) {
  try {
    LoadedPage loaded = LoadPage(name, options, session);
    return DescribeLoadedPage(std::move(name), std::move(loaded), options);
  } catch (const PageError& error) {
    PageWork page;
    page.name = std::move(name);
    page.error = error.what();
    page.status = error.Status();
    return page;
  }
}

void DescribeLargePage(PageWork& page, const Options& options, unsigned threads,
                       const std::function<void(std::string&)>& drain) {
  // Describing every block fails only in `drain`, which throws on its own.
  Describe(page, *page.largeText, options, threads, page.output, drain);
  page.largeText.reset();
}

}  // namespace pelmet::tool
