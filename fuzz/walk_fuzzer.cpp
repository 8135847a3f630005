// The whole walk: every page of the input through FindHTMLForm, and every
// form found through Query and SetQuery on a recording control, checking
// what must hold whatever the page:
//  - RawFormData is a piece of the page, later than the previous block,
//    beginning with "<FORM" in any case and ending with ">";
//  - an accepted form has an Action;
//  - a full walk ends (False with RawFormData empty) within one call more
//    than the page has "<FORM" tags, and stays ended;
//  - the query is ASCII, never has "&&" and never begins or ends with "&",
//    under either code page and with every choice switched on;
//  - FindFormBlock, searching from where the walk stood, finds the same
//    block, and ReadFormBlock on an object of its own reads it the same way;
//  - SetQuery succeeds, writes URL first, and for POST writes a header whose
//    Content-Length is the length of the body that follows it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "pelmet/pelmet.hpp"
#include "support/recording_http_control.hpp"
#include "walk_plan.hpp"

namespace {

using namespace pelmet;

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "Walk invariant broken: %s\n", what);
  std::abort();
}

bool StartsWith(TextView text, TextView prefix) { return text.substr(0, prefix.size()) == prefix; }
bool EndsWith(TextView text, TextView suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool StartsWithFormTag(TextView text) {
  static constexpr TextView kTag = u"<FORM";
  if (text.size() < kTag.size()) return false;
  for (std::size_t i = 0; i < kTag.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    if (c != kTag[i]) return false;
  }
  return true;
}

void CheckQuery(const Text& query) {
  for (char16_t c : query) Require(c < 0x80, "the query holds only ASCII");
  Require(query.find(u"&&") == Text::npos, "the query never holds \"&&\"");
  Require(query.empty() || (query.front() != u'&' && query.back() != u'&'),
          "the query neither begins nor ends with \"&\"");
}

void CheckRequest(HTMLForm& form) {
  const Text query = form.Query();
  testing_support::RecordingHttpControl control;
  Require(form.SetQuery(&control) == kTrue, "SetQuery succeeds on a parsed form");
  const bool isGet = form.Method() == u"GET";
  const bool isPost = form.Method() == u"POST";
  if (!isGet && !isPost) {
    Require(control.puts.empty(), "SetQuery writes nothing for another method");
    return;
  }
  Require(!control.puts.empty() && control.puts[0].first == u"URL", "URL is written first");
  const Text& url = control.puts[0].second;
  if (isGet) {
    Require(control.puts.size() == 1, "GET writes only URL");
    Require(StartsWith(url, form.Action()) && EndsWith(url, query), "the GET URL is Action, then the query");
    return;
  }
  Require(control.puts.size() == 2 && control.puts[1].first == u"httpheader", "POST writes URL, then httpheader");
  Require(url == form.Action(), "the POST URL is Action");
  const Text& header = control.puts[1].second;
  static constexpr TextView kLength = u"Content-Length: ";
  const std::size_t lengthAt = header.find(kLength);
  const std::size_t blankLine = header.find(u"\r\n\r\n");
  Require(lengthAt != Text::npos && blankLine != Text::npos && lengthAt < blankLine, "the header has Content-Length");
  const Text digits = header.substr(lengthAt + kLength.size(), blankLine - lengthAt - kLength.size());
  const Text body = header.substr(blankLine + 4);
  Require(body == query, "the body is the query");
  const std::string length = std::to_string(body.size());
  Require(digits == Text(length.begin(), length.end()), "Content-Length is the length of the body");
}

// Switches every choice on, so that lists and groups give all their pairs.
void SelectEverything(HTMLForm& form) {
  form.FormElements()->ForEach([](const Ref<Object>& item) {
    auto* element = dynamic_cast<HTMLFormElement*>(item.get());
    element->PutChecked(kTrue);
    element->PutMultiple(kTrue);
    element->Options()->ForEach(
        [](const Ref<Object>& member) { dynamic_cast<OptVal*>(member.get())->PutSelected(kTrue); });
  });
}

void CheckSubmission(HTMLForm& form) {
  form.SetCodePage(Utf8());
  CheckQuery(form.Query());
  Require(form.Query() == form.Query(), "reading the query twice gives the same text");
  CheckRequest(form);
  form.SetCodePage(Windows1252());
  CheckQuery(form.Query());
  SelectEverything(form);
  CheckQuery(form.Query());
  CheckRequest(form);
  Require(form.SetQuery(nullptr) == kFalse || (form.Method() != u"GET" && form.Method() != u"POST"),
          "SetQuery without a control gives False");
}

// The block a walk found, found apart with FindFormBlock from where the
// walk stood and read on an object of its own, must be the same block read
// the same way.
void CheckReadApart(HTMLForm& form, const Text& page, std::size_t& searchFrom, VBool result) {
  const std::optional<FormBlockSpan> span = FindFormBlock(page, searchFrom);
  if (form.RawFormData().empty()) {
    Require(!span, "FindFormBlock finds nothing where the walk ends");
    return;
  }
  Require(span.has_value(), "FindFormBlock finds the block the walk found");
  const TextView block = TextView(page).substr(span->first, span->last - span->first + 1);
  Require(block == form.RawFormData(), "FindFormBlock's block is RawFormData");
  searchFrom = span->last;
  auto apart = MakeRef<HTMLForm>();
  apart->SetCodePage(form.GetCodePage());  // the query's escapes depend on it
  Require(apart->ReadFormBlock(block) == result, "a block read apart is accepted as in the walk");
  Require(apart->Name() == form.Name() && apart->Method() == form.Method() && apart->Action() == form.Action(),
          "a block read apart has the walk's Name, Method and Action");
  Require(apart->FormElements()->Count() == form.FormElements()->Count() && apart->Query() == form.Query(),
          "a block read apart has the walk's controls and query");
}

// One call of the walk; false once the walk has ended.
bool Step(HTMLForm& form, const Text& page, std::size_t& blockEnd, std::size_t& searchFrom, VBool result) {
  CheckReadApart(form, page, searchFrom, result);
  const Text& raw = form.RawFormData();
  if (raw.empty()) {
    Require(result == kFalse, "a call that finds no block gives False");
    return false;
  }
  Require(StartsWithFormTag(raw) && raw.back() == u'>', "RawFormData runs from \"<FORM\" to a \">\"");
  const std::size_t at = page.find(raw, blockEnd);
  Require(at != Text::npos, "RawFormData is a piece of the page after the previous block");
  blockEnd = at + raw.size();
  if (result != kFalse) Require(!form.Action().empty(), "an accepted form has an Action");
  CheckSubmission(form);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto form = MakeRef<HTMLForm>();
  Require(form->FindHTMLForm() == kFalse && form->RawFormData().empty(), "a new object without a page finds nothing");
  CheckSubmission(*form);

  for (const auto& planned : fuzz::PlanWalk(data, size)) {
    std::size_t blockEnd = 0, searchFrom = 0;
    bool walking = Step(*form, planned.text, blockEnd, searchFrom, form->FindHTMLForm(planned.text));
    if (!planned.walkToEnd) {
      for (int call = 0; walking && call < planned.furtherCalls; ++call)
        walking = Step(*form, planned.text, blockEnd, searchFrom, form->FindHTMLForm());
      continue;
    }
    std::size_t calls = 1;
    while (walking) {
      Require(calls <= fuzz::CountFormTags(planned.text), "the walk ends within one call per \"<FORM\" plus one");
      walking = Step(*form, planned.text, blockEnd, searchFrom, form->FindHTMLForm());
      ++calls;
    }
    Require(form->FindHTMLForm() == kFalse && form->RawFormData().empty(), "an ended walk stays ended");
    CheckSubmission(*form);  // the last form's controls stay readable
  }
  return 0;
}
