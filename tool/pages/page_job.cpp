/*
 * Turns one named page into a PageWork. LoadPage reads a file or fetches an address and decodes
 * it. DescribeLoadedPage then either describes the page at once on one thread or, for a large page
 * with no --form, keeps its text for DescribeLargePage. Describing opens the page output, writes
 * either the one --form block, filled by ChooseForm, or every form block in order, and closes the
 * output with the line of any unclosed form tag. PreparePage turns a PageError into a message and
 * exit status in the PageWork, so one bad page leaves only its own output empty.
 */
#include "pages/page_job.hpp"

#include <exception>
#include <utility>
#include <vector>

#include "forms/form_blocks.hpp"
#include "output/form_description.hpp"
#include "output/page_output.hpp"
#include "pages/page_heading.hpp"
#include "pelmet/encodings/code_pages.hpp"
#include "text/ascii.hpp"

namespace pelmet::tool {

namespace {

// Pages of at least this many units are worth describing on several
// threads; smaller ones are described whole on the thread that read them.
constexpr std::size_t kLargePageUnits = std::size_t{1} << 20;
// Once a large page's output holds this many bytes (1,048,576), Describe hands it to the drain.
constexpr std::size_t kDrainBytes = std::size_t{1} << 20;
// What ChoosePageEncoding looks at of a fetched page.
constexpr std::size_t kPrescanBytes = 1024;

OutputFormat FormatOf(const Options& options) {
  return options.Json() ? OutputFormat::Json : OutputFormat::Readable;
}

// Turns the offset FindUnclosedFormTag gives into a line for the page end, or nothing when it
// finds no unclosed tag.
std::optional<std::size_t> UnclosedFormTagLine(TextView page, const std::vector<TextView>& blocks) {
  const std::optional<std::size_t> at = FindUnclosedFormTag(page, blocks);
  if (!at) return std::nullopt;
  return LineOf(page, *at);
}

// How many blocks after `first` bear the chosen name, each read as any block
// is, so that the name is the one the reading finds.
std::size_t LaterFormsNamed(const std::vector<TextView>& blocks, std::size_t first, const FormChoice& choice,
                            const CodePage& codePage) {
  std::size_t count = 0;
  // Counting starts after `first`, so the form ChooseForm took is left out; each later block is
  // read in full just for its name.
  for (std::size_t i = first + 1; i < blocks.size(); ++i)
    if (choice.MatchesName(ReadFormBlock(blocks[i], codePage).form->Name())) ++count;
  return count;
}

// Only the --form block, after the fills. Returns why it cannot be
// described, or nothing; `warning` says when several forms bear the name.
std::optional<std::string> DescribeChosenForm(const std::vector<TextView>& blocks, const Options& options,
                                              const CodePage& codePage, PageOutput& page, std::string& out,
                                              std::string& warning) {
  // ChooseForm gets `shown` true here, so a secret fill value reaches the description as "***"
  // unless --show-secrets.
  std::variant<ChosenForm, std::string> chosen = ChooseForm(blocks, options, codePage, true, &warning);
  if (std::string* error = std::get_if<std::string>(&chosen)) return std::move(*error);
  ChosenForm& form = std::get<ChosenForm>(chosen);
  FormDescriber describer(FormatOf(options));
  page.Form(out, describer.Describe(form.index, form.read.verdict, *form.read.form));
  return std::nullopt;
}

// The page's output in `out`, or why there is none. A failed page leaves
// nothing in `out` (what was drained went out already).
std::optional<std::string> Describe(PageWork& work, TextView text, const Options& options,
                                    unsigned threads, std::string& out,
                                    const std::function<void(std::string&)>& drain) {
  // The blocks are found once and serve both the descriptions and the unclosed tag search at the
  // end.
  const std::vector<TextView> blocks = FindFormBlocks(text);
  const CodePage& codePage = *encodings::CodePageByNumber(work.codePage);
  PageOutput page(options.layout, work.name);
  page.Begin(out, work.encoding, work.codePage);
  if (options.form) {
    if (std::optional<std::string> error = DescribeChosenForm(blocks, options, codePage, page, out, work.warning)) {
      // Clearing drops what Begin wrote, so a page whose --form fails gives only the error and no
      // output at all.
      out.clear();
      return error;
    }
  } else {
    // With a drain, the output is handed over each time it reaches kDrainBytes. DescribeLoadedPage
    // passes none, so there the output stays whole.
    DescribeEveryBlock(blocks, codePage, FormatOf(options), threads, [&](std::string_view description) {
      page.Form(out, description);
      if (drain && out.size() >= kDrainBytes) drain(out);
    });
  }
  page.End(out, UnclosedFormTagLine(text, blocks), options.form.has_value());
  return std::nullopt;
}

}  // namespace

// Takes the first block that matches. By number, only block i + 1 is read at all: --form 3 skips
// blocks 1 and 2 unread. By name, each block is read until its form's name matches.
std::variant<ChosenForm, std::string> ChooseForm(const std::vector<TextView>& blocks, const Options& options,
                                                 const CodePage& codePage, bool shown, std::string* warning) {
  const FormChoice& choice = *options.form;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (choice.ByNumber() && !choice.MatchesNumber(i + 1)) continue;
    ReadBlock read = ReadFormBlock(blocks[i], codePage);
    if (!choice.ByNumber() && !choice.MatchesName(read.form->Name())) continue;
    // Built only for a choice by name, and only when later blocks share the name: two later
    // matches give "3 forms are …; the first, form N, is used". substr(5) drops the first five
    // characters of Describe()'s text.
    if (warning && !choice.ByNumber())
      if (const std::size_t later = LaterFormsNamed(blocks, i, choice, codePage))
        *warning = std::to_string(later + 1) + " forms are " + choice.Describe().substr(5) +
                   "; the first, form " + std::to_string(i + 1) + ", is used";
    // An unaccepted form is still returned when nothing is to be filled; only filling it is
    // refused.
    if (!read.verdict.Accepted() && !options.fillSteps.empty())
      return choice.Describe() + " was not accepted (" + ReasonText(read.verdict) + "), so it cannot be filled";
    try {
      // Steps apply in command line order. With `shown` and no --show-secrets each goes through
      // Masked first, so the described form never holds the secret.
      for (const FillStep& step : options.fillSteps)
        ApplyFillStep(*read.form, shown && !options.showSecrets ? Masked(step) : step);
    } catch (const FillError& error) {
      // A failing step ends the choice; the partly filled form is dropped with this return.
      return choice.Describe() + ": " + error.what();
    }
    return ChosenForm{static_cast<int>(i + 1), std::move(read)};
  }
  // Also reached when the page has no form blocks at all.
  return "the page has no " + choice.Describe();
}

std::optional<PageError> StatusError(const WebResponse& response) {
  // Below 400 is no error. 400 to 499 gives kClientErrorStatus and 500 up kServerErrorStatus: 404
  // gives 4, 503 gives 5.
  if (response.status < 400) return std::nullopt;
  return PageError(response.status >= 500 ? kServerErrorStatus : kClientErrorStatus,
                   response.url + ": the server answered with status " + std::to_string(response.status));
}

std::string JoinedWarnings(std::string first, const std::string& second) {
  // ("a", "") gives "a", ("", "b") gives "b", ("a", "b") gives "a; b".
  if (first.empty()) return second;
  if (!second.empty()) first += "; " + second;
  return first;
}

LoadedPage DecodeResponse(WebResponse&& response, const Options& options) {
  const std::string_view body = response.body;
  const Charset* transport = CharsetOfContentType(response.contentType);
  // Only the first kPrescanBytes go to ChoosePageEncoding, but the whole body is decoded in the
  // encoding it picks.
  const PageEncoding encoding = ChoosePageEncoding(body.substr(0, kPrescanBytes), options.encoding, transport);
  LoadedPage loaded;
  loaded.text = DecodeInEncoding(body, encoding);
  loaded.encoding = encoding;
  loaded.url = std::move(response.url);
  // A charset the server names but nobody knows would have been the page's
  // encoding: say which one read it instead.
  std::string lower = response.contentType;
  for (char& c : lower) c = LowerAscii(c);
  // The lowercased copy makes "Charset" or "CHARSET" count too. A charset CharsetOfContentType
  // knows sets `transport`, and then no warning is given.
  const bool namedOne = lower.find("charset") != std::string::npos;
  // No warning when a byte order mark or the command line decided, since the named charset would
  // not have been used then either.
  if (namedOne && !transport && encoding.source != EncodingSource::ByteOrderMark &&
      encoding.source != EncodingSource::CommandLine)
    loaded.warning = "the Content-Type \"" + response.contentType + "\" names no charset known here; read as " +
                     std::string(encoding.charset->name) + " (from " + SourceText(encoding.source) + ')';
  return loaded;
}

LoadedPage LoadPage(const std::string& name, const Options& options, HttpSession& session) {
  // Names IsWebAddress accepts are fetched; any other name is read as a file. Network failures
  // become kNetworkFailed, answers of 400 and up StatusError's status, and file failures
  // kPageFailed.
  if (IsWebAddress(name)) {
    WebResponse response;
    try {
      response = session.Send({name, std::nullopt, {}, {}}, name);
    } catch (const NetworkError& error) {
      throw PageError(kNetworkFailed, error.what());
    }
    if (std::optional<PageError> error = StatusError(response)) throw *error;
    return DecodeResponse(std::move(response), options);
  }
  try {
    EncodedPage read = ReadEncodedPage(name, options.encoding);
    // A file has no URL and no loading warning.
    return {std::move(read.text), read.encoding, {}, {}};
  } catch (const std::exception& error) {
    throw PageError(kPageFailed, error.what());  // it names the page
  }
}

PageWork DescribeLoadedPage(std::string name, LoadedPage loaded, const Options& options) {
  PageWork page;
  page.name = std::move(name);
  page.encoding = loaded.encoding;
  // A nonzero code page from the options wins; 0 asks QueryCodePage for the page's encoding.
  page.codePage = options.codePage ? options.codePage : QueryCodePage(page.encoding);
  auto named = [&](std::string warning) {
    // Prefixes the page name only when the run reads several pages, and never to an empty warning.
    return warning.empty() || !options.SeveralPages() ? warning : page.name + ": " + warning;
  };
  // Kept for later only without --form; a chosen form is always described here, so the large path
  // never calls ChooseForm.
  if (loaded.text.size() >= kLargePageUnits && !options.form) {
    page.largeText = std::move(loaded.text);
    page.warning = named(std::move(loaded.warning));
    return page;
  }
  // One thread and no drain, so page.output gets the whole output.
  if (std::optional<std::string> error = Describe(page, loaded.text, options, 1, page.output, {})) {
    page.error = options.SeveralPages() ? page.name + ": " + *error : std::move(*error);
    page.status = kPageFailed;
  }
  // The loading warning comes first, then any from choosing the form, under one name prefix.
  page.warning = named(JoinedWarnings(std::move(loaded.warning), page.warning));
  return page;
}

PageWork PreparePage(std::string name, const Options& options, HttpSession& session) {
  // Only PageError is caught; the PageWork then carries name, message and status with no output.
  // Other exceptions reach the caller.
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
  // Freed once described; the output may already have gone out through `drain`.
  page.largeText.reset();
}

}  // namespace pelmet::tool
