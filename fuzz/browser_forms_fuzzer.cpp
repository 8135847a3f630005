// Both rule sets for reading forms on any page (at most 64 KB), read as
// UTF-16 text (two bytes a unit after a little-endian byte-order mark, else
// as fuzz_input.hpp turns bytes into units) and as UTF-8:
// - the browser rules: ReadBrowserPage ends (or refuses too large a tree),
//   and every form is sent for its implicit submission and for each of its
//   submit buttons (the first 16, while the page's controls sent stay few),
//   from a page at http://h/p in UTF-8 and in windows-1251, with boundary
//   "B", where what must hold does:
//   - the method is the chosen one's ("dialog" sends nothing), the encoding
//     FormEncoding's and never UTF-16, the enctype ReadEnctype's;
//   - the URL has a scheme, and is the page's when the action is empty;
//   - a GET has no body and its URL ends with "?" and the urlencoded entries;
//   - a POST body is its enctype's encoding of the entry list: urlencoded
//     holds only [A-Za-z0-9*-._+%&=], multipart ends with "--B--\r\n";
//   - every entry has a name, and its name and value hold no lone surrogate;
//   - no entry comes from a disabled control, and a select-one sends at
//     most one entry and has at most one option selected (seen by renaming
//     those controls in a copy of the form and looking for their names);
// - the component's rules: the walk through the page with FindHTMLForm ends
//   within one call per "<FORM" plus one, each form's Query in ASCII.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "browser/document.hpp"
#include "fuzz_input.hpp"
#include "pelmet/browser_forms.hpp"
#include "pelmet/decoders.hpp"
#include "pelmet/pelmet.hpp"
#include "show_text.hpp"
#include "text/ascii.hpp"
#include "walk_plan.hpp"

namespace {

using namespace pelmet;

constexpr std::size_t kLargestPage = 64 * 1024;
// Each submission goes over the whole form, so a page of many buttons would
// cost their square: at most this many buttons a form, and past this many
// controls sent in a page, only each form's implicit submission.
constexpr std::size_t kMostButtons = 16;
constexpr std::size_t kMostControlsSent = 8000;
constexpr TextView kPageUrl = u"http://h/p";
constexpr std::string_view kBoundary = "B";

// `shown`: what the finding is about (a URL, an entry), printed with it.
void Require(bool holds, const char* what, std::size_t form, const BrowserControl* submitter, const Text& shown = {}) {
  if (holds) return;
  std::fprintf(stderr, "browser forms broken: %s\n  form %zu, submitter %s\n", what, form,
               submitter ? ("at " + std::to_string(submitter->position)).c_str() : "none");
  if (!shown.empty()) std::fprintf(stderr, "  %s\n", fuzz::Show(shown).c_str());
  std::abort();
}

bool IsKeyword(const std::optional<Text>& text, std::u16string_view lower) {
  if (!text || text->size() != lower.size()) return false;
  for (std::size_t i = 0; i < lower.size(); ++i) {
    char16_t c = (*text)[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != lower[i]) return false;
  }
  return true;
}

bool HasLoneSurrogate(TextView text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
      ++i;
    else if (unit >= 0xD800 && unit <= 0xDFFF)
      return true;
  }
  return false;
}

bool HasScheme(TextView url) {
  const auto letter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
  if (url.empty() || !letter(url[0])) return false;
  for (std::size_t i = 1; i < url.size(); ++i) {
    const char16_t c = url[i];
    if (c == u':') return true;
    if (!letter(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.') return false;
  }
  return false;
}

bool EndsWith(TextView text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i)
    if (text[text.size() - suffix.size() + i] != static_cast<unsigned char>(suffix[i])) return false;
  return true;
}

bool OnlyUrlencodedOutput(std::string_view body) {
  for (const char c : body) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      std::string_view("*-._+%&=").find(c) != std::string_view::npos;
    if (!kept) return false;
  }
  return true;
}

const std::optional<Text>& Chosen(const BrowserControl* submitter, const std::optional<Text> BrowserControl::*own,
                                  const std::optional<Text>& form) {
  return submitter && submitter->*own ? submitter->*own : form;
}

// Names no page makes by chance: a lone low surrogate, then a high one.
const Text kDisabledName = u"\xDFFF\xD800" u"disabled";
const Text kSelectOneName = u"\xDFFF\xD800" u"select-one ";
Text SelectOneName(std::size_t index) {
  const std::string digits = std::to_string(index);
  return kSelectOneName + Text(digits.begin(), digits.end());
}

// A disabled control's entries, if it sent any, and a select-one's, in a
// copy of the form with those controls renamed.
void CheckControlsSendingNothingOrOne(const BrowserForm& form, std::size_t formIndex, const BrowserControl* submitter,
                                      const Charset& encoding) {
  BrowserForm renamed = form;
  BrowserSubmission submission;
  for (std::size_t i = 0; i < renamed.controls.size(); ++i) {
    BrowserControl& control = renamed.controls[i];
    if (&form.controls[i] == submitter) submission.submitter = &control;
    if (control.disabled) {
      control.name = kDisabledName;
      if (control.dirName) control.dirName = kDisabledName;
    } else if (control.type == u"select-one") {
      control.name = SelectOneName(i);
    }
    if (control.type == u"select-one") {
      std::size_t selected = 0;
      for (const BrowserOption& option : control.options) selected += option.selected;
      Require(selected <= 1, "a select-one has at most one option selected", formIndex, submitter);
    }
  }
  std::unordered_map<Text, std::size_t> sentBySelect;
  for (const FormEntry& entry : ConstructEntryList(renamed, submission, encoding)) {
    Require(entry.name.find(kDisabledName) == Text::npos, "a disabled control sends nothing", formIndex, submitter);
    if (entry.name.starts_with(kSelectOneName))
      Require(++sentBySelect[entry.name] <= 1, "a select-one sends at most one entry", formIndex, submitter);
  }
}

void CheckSubmission(const BrowserPage& page, std::size_t formIndex, const BrowserControl* submitter,
                     const Charset& pageEncoding) {
  const BrowserForm& form = page.forms[formIndex];
  BrowserSubmission submission;
  submission.submitter = submitter;
  const BrowserRequest request = PrepareBrowserRequest(page, form, submission, kPageUrl, pageEncoding, kBoundary);

  const std::optional<Text>& method = Chosen(submitter, &BrowserControl::formMethod, form.method);
  if (IsKeyword(method, u"dialog")) {
    Require(request.method.empty() && request.body.empty() && request.url.empty(), "a dialog form sends nothing",
            formIndex, submitter);
    return;
  }
  const bool post = IsKeyword(method, u"post");
  Require(request.method == (post ? "POST" : "GET"), "the method is the chosen one's", formIndex, submitter);
  const Charset& encoding = FormEncoding(form, pageEncoding);
  Require(request.encoding == &encoding, "the request's encoding is FormEncoding's", formIndex, submitter);
  Require(encoding.codec != Codec::Utf16Le && encoding.codec != Codec::Utf16Be && encoding.codec != Codec::Replacement,
          "a form is never sent in UTF-16 or replacement", formIndex, submitter);
  const FormEnctype enctype = ReadEnctype(Chosen(submitter, &BrowserControl::formEnctype, form.enctype));
  Require(request.enctype == enctype, "the enctype is the chosen one's", formIndex, submitter);

  Require(HasScheme(request.url), "the URL has a scheme", formIndex, submitter, request.url);
  const std::optional<Text>& action = Chosen(submitter, &BrowserControl::formAction, form.action);
  if (!action || TrimHtmlSpace(*action).empty()) {
    const Text expected = post ? Text(kPageUrl) : Text(kPageUrl) + u'?';
    Require(request.url.substr(0, expected.size()) == expected, "an empty action sends to the page", formIndex,
            submitter, request.url);
  }

  const std::vector<FormEntry> entries = ConstructEntryList(form, submission, encoding);
  for (const FormEntry& entry : entries) {
    Require(!entry.name.empty(), "every entry has a name", formIndex, submitter, entry.value);
    Require(!HasLoneSurrogate(entry.name) && !HasLoneSurrogate(entry.value) &&
                !(entry.file && HasLoneSurrogate(entry.file->name)),
            "entry names and values hold no lone surrogate", formIndex, submitter, entry.name + u'=' + entry.value);
  }
  CheckControlsSendingNothingOrOne(form, formIndex, submitter, encoding);

  if (!post) {
    Require(request.body.empty() && request.contentType.empty(), "a GET has no body", formIndex, submitter);
    if (enctype != FormEnctype::TextPlain)
      Require(EndsWith(request.url, "?" + UrlEncodedEntries(entries, encoding)),
              "a GET's URL ends with its urlencoded entries", formIndex, submitter, request.url);
    return;
  }
  Require(!request.body.empty(), "a POST has a body", formIndex, submitter);
  for (const BodyPiece& piece : request.body)
    Require(piece.filePath.empty(), "no file is read when none was chosen", formIndex, submitter);
  switch (enctype) {
    case FormEnctype::UrlEncoded:
      Require(request.contentType == "application/x-www-form-urlencoded", "the urlencoded Content-Type", formIndex,
              submitter);
      Require(request.body.size() == 1 && request.body[0].bytes == UrlEncodedEntries(entries, encoding),
              "a urlencoded body is the urlencoded entries", formIndex, submitter);
      Require(OnlyUrlencodedOutput(request.body[0].bytes), "a urlencoded body holds only [A-Za-z0-9*-._+%&=]",
              formIndex, submitter);
      break;
    case FormEnctype::TextPlain:
      Require(request.contentType == "text/plain", "the text/plain Content-Type", formIndex, submitter);
      Require(request.body.size() == 1 && request.body[0].bytes == TextPlainEntries(entries, encoding),
              "a text/plain body is the entries' lines", formIndex, submitter);
      break;
    case FormEnctype::Multipart: {
      Require(request.contentType == "multipart/form-data; boundary=B", "the multipart Content-Type", formIndex,
              submitter);
      const std::string& last = request.body.back().bytes;
      Require(last.size() >= 7 && last.substr(last.size() - 7) == "--B--\r\n", "a multipart body ends with --B--",
              formIndex, submitter);
      break;
    }
  }
}

void CheckBrowserRules(TextView text) {
  std::optional<BrowserPage> page;
  try {
    page = ReadBrowserPage(text);
  } catch (const browser::DocumentTooLarge&) {
    return;  // a refused tree: what the page gives is nothing
  }
  static const Charset& utf8 = *CharsetByLabel("utf-8");
  static const Charset& windows1251 = *CharsetByLabel("windows-1251");
  std::size_t controlsSent = 0;
  for (std::size_t f = 0; f < page->forms.size(); ++f) {
    const std::vector<BrowserControl>& controls = page->forms[f].controls;
    std::vector<const BrowserControl*> submitters = {nullptr};
    controlsSent += controls.size();
    for (const BrowserControl& control : controls) {
      if (submitters.size() > kMostButtons || controlsSent > kMostControlsSent) break;
      if (!control.IsSubmitButton()) continue;
      submitters.push_back(&control);
      controlsSent += controls.size();
    }
    for (const BrowserControl* submitter : submitters) {
      CheckSubmission(*page, f, submitter, utf8);
      CheckSubmission(*page, f, submitter, windows1251);
    }
  }
}

void CheckComponentRules(const Text& text) {
  auto form = MakeRef<HTMLForm>();
  VBool found = form->FindHTMLForm(text);
  const std::size_t mostCalls = fuzz::CountFormTags(text) + 1;
  for (std::size_t calls = 1; found != kFalse || !form->RawFormData().empty(); ++calls) {
    Require(calls <= mostCalls, "the component's walk ends within one call per \"<FORM\" plus one", 0, nullptr);
    for (const char16_t c : form->Query()) Require(c < 0x80, "the component's query is ASCII", 0, nullptr);
    found = form->FindHTMLForm();
  }
}

Text Utf16LeUnits(const std::uint8_t* data, std::size_t size) {
  Text text;
  for (std::size_t i = 0; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kLargestPage) return 0;
  const bool utf16Mark = size >= 2 && data[0] == 0xFF && data[1] == 0xFE;
  const Text units = utf16Mark ? Utf16LeUnits(data + 2, size - 2) : fuzz::TextFromBytes(data, size);
  const Text utf8 = Decode(*CharsetByLabel("utf-8"), std::string_view(reinterpret_cast<const char*>(data), size));
  for (const Text* text : {&units, &utf8}) {
    CheckBrowserRules(*text);
    CheckComponentRules(*text);
  }
  return 0;
}
