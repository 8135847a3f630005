// The entry list of a form and the request a browser makes of it.
#include "browser/action_url.hpp"
#include "pelmet/browser_forms.hpp"
#include "pelmet/encoders.hpp"
#include "pelmet/uri_reference.hpp"
#include "text/ascii.hpp"
#include "text/percent_encoding.hpp"
#include "text/unicode.hpp"

namespace pelmet {

namespace {

// The standard skips the controls inside a datalist; browsers send them.
constexpr bool kSendControlsInDatalist = true;

Text Widened(std::string_view ascii) { return Text(ascii.begin(), ascii.end()); }

// Entries hold scalar values: a lone surrogate becomes U+FFFD.
Text ScalarValues(TextView text) {
  Text out;
  out.reserve(text.size());
  unicode::ForEachScalarValue(text, [&](char32_t c) { unicode::AppendUtf16(out, c); });
  return out;
}

bool IsButton(const BrowserControl& control) noexcept {
  return control.tag == u"button" ||
         (control.tag == u"input" &&
          (control.type == u"submit" || control.type == u"image" || control.type == u"reset" || control.type == u"button"));
}

// Bytes as the URL parser takes them into a query of an http(s) URL: tabs
// and line breaks dropped, the special-query set and bytes beyond ASCII
// percent-encoded.
std::string AsUrlQuery(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\t' || byte == '\n' || byte == '\r') continue;
    if (byte >= 0x80 || browser::InSpecialQuerySet(byte))
      percent::AppendEscaped(out, byte);
    else
      out += c;
  }
  return out;
}

const std::optional<Text>& Chosen(const std::optional<Text>& submitterValue, const std::optional<Text>& formValue) {
  return submitterValue ? submitterValue : formValue;
}

}  // namespace

std::vector<FormEntry> ConstructEntryList(const BrowserForm& form, const BrowserSubmission& submission,
                                          const Charset& encoding) {
  std::vector<FormEntry> entries;
  auto add = [&](const Text& name, const Text& value) {
    entries.push_back({ScalarValues(name), ScalarValues(value), std::nullopt});
  };
  for (const BrowserControl& field : form.controls) {
    if ((field.inDatalist && !kSendControlsInDatalist) || field.disabled) continue;
    if (IsButton(field) && &field != submission.submitter) continue;
    if ((field.type == u"checkbox" || field.type == u"radio") && !field.checked) continue;
    if (field.tag == u"input" && field.type == u"image") {
      const Text prefix = field.name.empty() ? Text() : field.name + u'.';
      add(prefix + u'x', Widened(std::to_string(submission.x)));
      add(prefix + u'y', Widened(std::to_string(submission.y)));
      continue;
    }
    if (field.name.empty()) continue;
    if (field.tag == u"select") {
      for (const BrowserOption& option : field.options)
        if (option.selected && !option.disabled) add(field.name, option.value);
    } else if (field.tag == u"input" && field.type == u"file") {
      bool any = false;
      for (const ChosenFile& chosen : submission.files) {
        if (chosen.controlName != field.name) continue;
        entries.push_back({ScalarValues(field.name), {}, chosen.file});
        any = true;
      }
      if (!any) entries.push_back({ScalarValues(field.name), {}, FormFile{}});
    } else if (field.tag == u"input" && field.type == u"hidden" && EqualsLowerAscii(field.name, "_charset_")) {
      add(field.name, Widened(StandardName(encoding)));
    } else {
      add(field.name, field.value);
    }
    const bool takesDirName = field.tag == u"textarea" || (field.tag == u"input" && !field.type.empty());
    if (takesDirName && field.dirName && !field.dirName->empty())
      add(*field.dirName, field.rightToLeft ? u"rtl" : u"ltr");
  }
  return entries;
}

const Charset& FormEncoding(const BrowserForm& form, const Charset& pageEncoding) {
  const Charset* chosen = &pageEncoding;
  if (form.acceptCharset) {
    chosen = CharsetByLabel("utf-8");
    const Text& labels = *form.acceptCharset;
    for (std::size_t start = 0; start < labels.size();) {
      while (start < labels.size() && (IsHtmlSpace(labels[start]) || labels[start] == u',')) ++start;
      std::size_t end = start;
      while (end < labels.size() && !IsHtmlSpace(labels[end]) && labels[end] != u',') ++end;
      std::string label;
      for (std::size_t i = start; i < end; ++i) label += labels[i] < 0x80 ? static_cast<char>(labels[i]) : '?';
      if (const Charset* named = end > start ? CharsetByLabel(label) : nullptr) {
        chosen = named;
        break;
      }
      start = end;
    }
  }
  const bool sendsUtf8 = chosen->codec == Codec::Utf16Le || chosen->codec == Codec::Utf16Be ||
                         chosen->codec == Codec::Replacement;
  return sendsUtf8 ? *CharsetByLabel("utf-8") : *chosen;
}

BrowserRequest PrepareBrowserRequest(const BrowserPage& page, const BrowserForm& form,
                                     const BrowserSubmission& submission, TextView pageUrl,
                                     const Charset& pageEncoding, std::string_view boundary) {
  const BrowserControl* submitter = submission.submitter;
  static const std::optional<Text> kNone;
  const std::optional<Text>& action = Chosen(submitter ? submitter->formAction : kNone, form.action);
  const std::optional<Text>& method = Chosen(submitter ? submitter->formMethod : kNone, form.method);
  const std::optional<Text>& enctype = Chosen(submitter ? submitter->formEnctype : kNone, form.enctype);

  BrowserRequest request;
  const bool post = method && EqualsLowerAscii(*method, "post");
  if (method && EqualsLowerAscii(*method, "dialog")) return request;
  request.method = post ? "POST" : "GET";
  request.encoding = &FormEncoding(form, pageEncoding);
  request.enctype = ReadEnctype(enctype);

  // An empty action is the page itself; any other is read against the
  // page's base URL. Both as browsers parse URLs, the query in the page's
  // encoding.
  const Charset& urlEncoding = FormEncoding(BrowserForm{}, pageEncoding);
  const Text base = page.baseHref ? browser::ParseActionUrl(*page.baseHref, pageUrl, urlEncoding) : Text(pageUrl);
  const TextView reference = action ? TrimHtmlSpace(*action) : TextView();
  UriReference target = SplitUriReference(reference.empty() ? browser::ParseActionUrl(pageUrl, pageUrl, urlEncoding)
                                                            : browser::ParseActionUrl(reference, base, urlEncoding));
  target.fragment.reset();  // never part of a request

  const std::vector<FormEntry> entries = ConstructEntryList(form, submission, *request.encoding);
  if (!post) {
    // The standard puts a GET form's entries in the query urlencoded,
    // whatever its enctype; browsers put text/plain's lines there as they
    // are, as a URL takes them (line breaks dropped, spaces escaped).
    const std::string query = request.enctype == FormEnctype::TextPlain
                                  ? AsUrlQuery(TextPlainEntries(entries, *request.encoding))
                                  : UrlEncodedEntries(entries, *request.encoding);
    target.query = Widened(query);
    request.url = JoinUriReference(target);
    return request;
  }
  request.url = JoinUriReference(target);
  switch (request.enctype) {
    case FormEnctype::UrlEncoded:
      request.contentType = "application/x-www-form-urlencoded";
      request.body.push_back({UrlEncodedEntries(entries, *request.encoding), {}});
      break;
    case FormEnctype::TextPlain:
      request.contentType = "text/plain";
      request.body.push_back({TextPlainEntries(entries, *request.encoding), {}});
      break;
    case FormEnctype::Multipart: {
      MultipartBody multipart = MultipartEntries(entries, *request.encoding, boundary);
      request.contentType = std::move(multipart.contentType);
      request.body = std::move(multipart.pieces);
      break;
    }
  }
  return request;
}

}  // namespace pelmet
