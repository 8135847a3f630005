// The forms of a page as a browser reads them (the HTML standard's parsing
// with scripting disabled, form owners, control values), and the request a
// browser sends for one: the browser rules, beside the component's own
// (pelmet/html_form.hpp), which stay as they are.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "pelmet/charset_labels.hpp"
#include "pelmet/form_entries.hpp"
#include "pelmet/text.hpp"

namespace pelmet {

struct BrowserOption {
  Text value;  // its value attribute, or its text with white space stripped and collapsed
  Text label;  // its label attribute, or that text
  bool selected = false;
  bool disabled = false;  // its own disabled attribute, or its optgroup's
};

struct BrowserControl {
  Text tag;   // "input", "button", "select" or "textarea"
  Text type;  // an input's type keyword; a button's "submit", "reset" or "button";
              // "select-one", "select-multiple"; "textarea"
  Text name;
  Text id;
  Text value;  // an input's value as sanitized for its type; a button's value
               // attribute; a textarea's text; "" for a select or a file input
  bool checked = false;     // a checkbox's or radio button's checkedness
  bool multiple = false;    // its multiple attribute (a list, a file input taking several files)
  bool disabled = false;    // its disabled attribute, or a disabled fieldset around it
  bool inDatalist = false;  // inside a datalist element
  bool isSelectButton = false;  // a select's first button child, which shows its list
  std::optional<Text> dirName;
  bool rightToLeft = false;  // its direction, which a dirname field sends ("rtl" or "ltr")
  std::vector<BrowserOption> options;  // a select's list of options
  // A submit button's overrides of the form's attributes.
  std::optional<Text> formAction;
  std::optional<Text> formMethod;
  std::optional<Text> formEnctype;
  std::size_t position = 0;  // where its start tag begins in the page text

  bool IsSubmitButton() const noexcept;
  // Whether pressing Enter in it submits its form when the form has no
  // submit button and it is the form's one such field (text, search, url,
  // tel, email, password, the dates and times, number).
  bool BlocksImplicitSubmission() const noexcept;
};

struct BrowserForm {
  Text id;
  Text name;
  std::optional<Text> action;
  std::optional<Text> method;
  std::optional<Text> enctype;
  std::optional<Text> acceptCharset;
  std::size_t position = 0;
  // Its submittable elements (input, button, select, textarea) in tree
  // order: those inside it, and those joined to it by their form attribute.
  std::vector<BrowserControl> controls;

  // The form's default button, which pressing Enter in a field presses: its
  // first submit button, but (as browsers do) not a select's button.
  const BrowserControl* DefaultButton() const noexcept;
};

struct BrowserPage {
  std::vector<BrowserForm> forms;  // in tree order
  std::optional<Text> baseHref;    // the first base element's href
};

// Reads the page's text (already decoded) as a browser does.
BrowserPage ReadBrowserPage(TextView page);

// A file the user chose for the file controls of a name.
struct ChosenFile {
  Text controlName;
  FormFile file;
};

// How the form is sent: the submit button pressed (null: the form submitted
// on its own, as pressing Enter in a form without a submit button does), the
// point of an image button clicked, the files chosen.
struct BrowserSubmission {
  const BrowserControl* submitter = nullptr;  // one of the form's controls
  int x = 0;
  int y = 0;
  std::vector<ChosenFile> files;
};

// The form's entry list for that submission, its names and values written
// for `encoding` (the name a "_charset_" field sends).
std::vector<FormEntry> ConstructEntryList(const BrowserForm& form, const BrowserSubmission& submission,
                                          const Charset& encoding);

// The encoding a form is sent in: the first encoding its accept-charset
// names (split at white space and commas), else the page's; UTF-8 for
// UTF-16 and replacement.
const Charset& FormEncoding(const BrowserForm& form, const Charset& pageEncoding);

struct BrowserRequest {
  std::string method;  // "GET" or "POST"; empty when the form sends nothing (method "dialog")
  Text url;            // the action resolved against the page, a GET form's query in place of its own
  FormEnctype enctype = FormEnctype::UrlEncoded;
  std::string contentType;           // a POST's Content-Type
  std::vector<BodyPiece> body;       // a POST's body: its bytes, and the files read into it when sent
  const Charset* encoding = nullptr;  // what names and values are written in
};

// The request a browser sends for the submission of `form` on a page at
// `pageUrl` (absolute), read in `pageEncoding`: the submitter's formaction,
// formmethod and formenctype over the form's; an empty or missing action is
// the page's own address; a GET replaces the action's query.
// `boundary` separates multipart parts (NewMultipartBoundary()).
BrowserRequest PrepareBrowserRequest(const BrowserPage& page, const BrowserForm& form,
                                     const BrowserSubmission& submission, TextView pageUrl,
                                     const Charset& pageEncoding, std::string_view boundary);

}  // namespace pelmet
