/*
 * Turns one form read by browser rules into either a JSON object or readable lines: its
 * attributes, each control with its flags and options, then the request a browser would send for
 * it. DescribeBrowserForm builds that request once, through PrepareBrowserRequest and only when
 * the form sends, and both output paths read the same request. An empty request method means no
 * request. Submit buttons are shown by their number among the form's submit buttons, counted by
 * SubmitButtonNumber.
 */
#include "browser/browser_description.hpp"

#include <algorithm>
#include <sstream>

#include "io/json_writer.hpp"
#include "io/utf8.hpp"
#include "output/readable_text.hpp"
#include "text/ascii.hpp"

namespace pelmet::tool {

namespace {

// Multipart boundary for described bodies; being fixed, the same form describes the same way on
// every run, unlike the boundary the sending path draws with NewMultipartBoundary.
constexpr std::string_view kBoundary = "----pelmetFormBoundary";

// Copies each byte into one Text unit with no decoding, so it is used only for ASCII strings such
// as the method and the content type.
Text Widened(std::string_view ascii) { return Text(ascii.begin(), ascii.end()); }

// The body as output shows it: its bytes as UTF-8 text, a file's contents
// as "<contents of PATH>".
std::string BodyText(const BrowserRequest& request) {
  // A file piece is shown by a placeholder and is not read, so describing a form never opens an
  // attached file.
  std::string body;
  for (const BodyPiece& piece : request.body)
    body += piece.filePath.empty() ? piece.bytes : "<contents of " + piece.filePath + ">";
  return body;
}

// Counts the form's submit buttons from 1 in control order and returns the count reached at
// `submitter`, matched by address; 0 when it is null or not a submit button of this form. Example:
// controls text, submit, checkbox, submit give the last one 2.
std::size_t SubmitButtonNumber(const BrowserForm& form, const BrowserControl* submitter) {
  std::size_t number = 0;
  for (const BrowserControl& control : form.controls) {
    if (!control.IsSubmitButton()) continue;
    ++number;
    if (&control == submitter) return number;
  }
  return 0;
}

// The method a form's attribute names, as browsers read it.
std::string MethodShown(const std::optional<Text>& method) {
  if (method && EqualsLowerAscii(*method, "post")) return "POST";
  if (method && EqualsLowerAscii(*method, "dialog")) return "DIALOG";
  return "GET";
}

// One line per control (tag, the type for input and button only, name, id when present, value,
// flags), then its options indented, "(*)" marking the selected ones.
void PrintControl(std::ostream& out, const BrowserForm& form, const BrowserControl& control) {
  out << "  " << Readable(control.tag);
  if (control.tag == u"input" || control.tag == u"button") out << ' ' << Readable(control.type);
  out << ' ' << Quoted(control.name);
  if (!control.id.empty()) out << " id " << Quoted(control.id);
  // A select shows no value of its own: its options carry the values.
  if (control.tag != u"select") out << " = " << Quoted(control.value);
  if (control.type == u"checkbox" || control.type == u"radio") out << (control.checked ? " [checked]" : " [unchecked]");
  if (control.multiple) out << " [multiple]";
  if (control.disabled) out << " [disabled]";
  if (control.IsSubmitButton()) out << " [submit button " << SubmitButtonNumber(form, &control) << ']';
  out << '\n';
  for (const BrowserOption& option : control.options) {
    out << "    " << (option.selected ? "(*) " : "( ) ") << Quoted(option.value) << ' ' << Quoted(option.label);
    if (option.disabled) out << " [disabled]";
    out << '\n';
  }
}

// A missing attribute is written as null, not "", so JSON tells an absent attribute from an empty
// one.
void WriteText(JsonWriter& json, const std::optional<Text>& text) {
  if (text)
    json.String(*text);
  else
    json.Null();
}

// Keys are written in alphabetical order, as in the form and request objects below; submit_button
// is null for a control that is not a submit button.
void WriteControl(JsonWriter& json, const BrowserForm& form, const BrowserControl& control) {
  json.BeginObject();
  json.Key("checked"), json.Bool(control.checked);
  json.Key("disabled"), json.Bool(control.disabled);
  json.Key("id"), json.String(control.id);
  json.Key("multiple"), json.Bool(control.multiple);
  json.Key("name"), json.String(control.name);
  json.Key("options");
  json.BeginArray();
  for (const BrowserOption& option : control.options) {
    json.BeginObject();
    json.Key("disabled"), json.Bool(option.disabled);
    json.Key("label"), json.String(option.label);
    json.Key("selected"), json.Bool(option.selected);
    json.Key("value"), json.String(option.value);
    json.EndObject();
  }
  json.EndArray();
  json.Key("submit_button");
  if (const std::size_t number = SubmitButtonNumber(form, &control))
    json.Int(static_cast<std::int64_t>(number));
  else
    json.Null();
  json.Key("tag"), json.String(control.tag);
  json.Key("type"), json.String(control.type);
  json.Key("value"), json.String(control.value);
  json.EndObject();
}

}  // namespace

std::string DescribeBrowserForm(OutputFormat format, const BrowserFormContext& context, std::size_t number,
                                const BrowserForm& form, bool sends, const BrowserSubmission& submission,
                                std::string_view submitterText) {
  const BrowserControl* submitter = submission.submitter;
  const BrowserRequest request =
      sends ? PrepareBrowserRequest(*context.page, form, submission, context.pageUrl, *context.encoding, kBoundary)
            : BrowserRequest{};
  // Only a POST carries a body and content type; for any other method both are written as null.
  const bool post = request.method == "POST";
  if (format == OutputFormat::Json) {
    JsonWriter json;
    json.BeginObject();
    json.Key("action"), WriteText(json, form.action);
    json.Key("controls");
    json.BeginArray();
    for (const BrowserControl& control : form.controls) WriteControl(json, form, control);
    json.EndArray();
    json.Key("enctype"), WriteText(json, form.enctype);
    json.Key("id"), json.String(form.id);
    json.Key("index"), json.Int(static_cast<std::int64_t>(number));
    json.Key("method"), WriteText(json, form.method);
    json.Key("name"), json.String(form.name);
    json.Key("request");
    if (request.method.empty()) {
      json.Null();
    } else {
      json.BeginObject();
      json.Key("body");
      // The body is held as bytes; it is decoded from UTF-8 because JSON strings are written from
      // Text.
      if (post)
        json.String(DecodeUtf8(BodyText(request)));
      else
        json.Null();
      json.Key("content_type");
      if (post)
        json.String(Widened(request.contentType));
      else
        json.Null();
      json.Key("method"), json.String(Widened(request.method));
      json.Key("submitter");
      // Null when the form is sent without a submit button, e.g. "--press none" or no default
      // button.
      if (submitter)
        json.Int(static_cast<std::int64_t>(SubmitButtonNumber(form, submitter)));
      else
        json.Null();
      json.Key("url"), json.String(request.url);
      json.EndObject();
    }
    json.EndObject();
    // The JSON path ends here; everything below builds the readable text.
    return std::string(json.Written());
  }
  std::ostringstream out;
  out << "Form " << number;
  if (!form.id.empty()) out << ": id " << Quoted(form.id) << ',';
  else out << ':';
  out << " name " << Quoted(form.name) << ", method " << MethodShown(form.method) << ", action "
      << (form.action ? Quoted(*form.action) : std::string("(none: the page itself)")) << '\n';
  for (const BrowserControl& control : form.controls) PrintControl(out, form, control);
  if (request.method.empty()) {
    // With `sends` true an empty method can only come from a dialog form; otherwise
    // `submitterText` holds the reason nothing is sent.
    out << "No request: " << (sends ? std::string("the form's method is dialog") : std::string(submitterText)) << '\n';
    return out.str();
  }
  // A page file read without --base has no address: its own is unknown.
  out << "Request (" << submitterText << "):\n"
      << request.method << ' ' << (request.url.empty() ? std::string("(this page)") : Readable(request.url)) << '\n';
  if (post) {
    const std::string body = BodyText(request);
    out << "Content-Type: " << request.contentType << '\n';
    // With a file's contents in it, the length is known when it is sent.
    const bool withFile = std::any_of(request.body.begin(), request.body.end(),
                                      [](const BodyPiece& piece) { return !piece.filePath.empty(); });
    // Without files the body text is exactly the bytes sent, so its size is the real length.
    if (!withFile) out << "Content-Length: " << body.size() << '\n';
    // The body is decoded from UTF-8 and shown as readable lines, so control characters do not
    // reach the terminal raw.
    out << '\n' << ReadableLines(DecodeUtf8(body)) << '\n';
  }
  return out.str();
}

}  // namespace pelmet::tool
