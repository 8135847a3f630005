/*
 * Carries out a web client's requests and keeps the page each one returns. Get, Send, Submit and
 * SubmitBrowserForm each build a WebRequest and pass it to Fetch. Fetch sends it, decodes the
 * body, replaces the stored response and text, drops the parsed browser forms, sets url to the
 * final address and empties httpheader. The browser form state is parsed from the stored text on
 * first use and shared until the next Fetch. CodePage picks the code page for submission escapes:
 * the one set, else the last page's, else 65001.
 */
#include "web_client/web_client.hpp"

#include "pelmet/browser_forms.hpp"
#include "pelmet/char_references.hpp"
#include "pelmet/charset_labels.hpp"
#include "pelmet/error.hpp"
#include "pelmet/http_request.hpp"
#include "pelmet/page_encoding.hpp"
#include "pelmet/uri_reference.hpp"
#include "web_client/page_decoding.hpp"
#include "text/ascii.hpp"
#include "web_client/web_errors.hpp"

namespace pelmet::dll {

namespace {

constexpr TextView kLineEnd = u"\r\n";

// Compares the name before the first colon, trimmed and case-insensitively, so " Content-Length :
// 5" matches; a line with no colon never does.
bool IsContentLength(TextView line) noexcept {
  const std::size_t colon = line.find(u':');
  return colon != TextView::npos && EqualsLowerAscii(TrimHtmlSpace(line.substr(0, colon)), "content-length");
}

// The code page queries are escaped in for a page or client code page: the
// core's rule (UTF-16 pages send UTF-8).
WindowsCodePage QueryCodePageOf(unsigned number) {
  // A code page with no known charset is used as it is.
  const pelmet::Charset* charset = CharsetByCodePage(number);
  return WindowsCodePage(charset ? QueryCodePage(*charset, IsCodePageAvailable) : number);
}

// The header lines of an httpheader block (each ended by CR LF, without
// Content-Length, which follows from the body) and the body after its empty line.
void SplitHeaderBlock(TextView block, Text& headers, Text& body) {
  // Lines end at LF, with an optional CR before it. The first empty line ends the headers and
  // everything after it is the body. For example, "A: 1\r\nContent-Length: 9\r\n\r\nx=1" gives
  // headers "A: 1\r\n" and body "x=1". A block with no empty line is all headers and leaves body
  // untouched.
  std::size_t pos = 0;
  while (pos < block.size()) {
    std::size_t end = block.find(u'\n', pos);
    const bool last = end == TextView::npos;
    if (last) end = block.size();
    TextView line = block.substr(pos, end - pos);
    // On the last line pos jumps to the end, which stops the loop.
    pos = last ? end : end + 1;
    if (line.ends_with(u'\r')) line.remove_suffix(1);
    if (line.empty()) {
      body = block.substr(pos);
      return;
    }
    if (!IsContentLength(line)) {
      headers += line;
      headers += kLineEnd;
    }
  }
}

}  // namespace

// Before any page, the response URL is empty and the trimmed text is taken as given. After one,
// relative references resolve against the last response's final URL.
Text WebClient::Absolute(TextView given) const {
  const TextView trimmed = TrimHtmlSpace(given);
  if (response_.url.empty()) return Text(trimmed);
  return ResolveReference(response_.url, trimmed);
}

Text WebClient::Get(TextView target) {
  WebRequest request;
  request.method = u"GET";
  request.url = Absolute(target);
  return Fetch(std::move(request));
}

Text WebClient::Send() {
  WebRequest request;
  request.url = Absolute(url);
  // An empty header block sends a GET. Otherwise the body after the block is encoded in the query
  // code page, so a UTF-16 page's code page sends UTF-8.
  if (httpheader.empty()) {
    request.method = u"GET";
  } else {
    request.method = u"POST";
    Text body;
    SplitHeaderBlock(httpheader, request.headers, body);
    request.body = EncodeText(body, QueryCodePageOf(CodePage()));
  }
  return Fetch(std::move(request));
}

Text WebClient::Submit(HTMLForm& form) {
  const Text page = response_.url;
  const TextView action = TrimHtmlSpace(form.Action());
  if (action.empty())
    throw MakeWebError(WebError::FormNotSubmittable, "The form has no Action (no form was found or it was not accepted)", page);

  // A copy carries the resolved action and this client's code page, so the
  // client's form keeps its own.
  UriReference target = SplitUriReference(
      ResolveReference(page, DecodeCharacterReferences(action, ReferenceContext::Attribute)));
  // The fragment is never sent, so it is cleared before the action is joined back.
  target.fragment.reset();
  const Ref<HTMLForm> copy = MakeRef<HTMLForm>();
  copy->PutAction(JoinUriReference(target));
  copy->PutMethod(form.Method());
  copy->PutFormElements(form.FormElements());
  const WindowsCodePage codePage = QueryCodePageOf(CodePage());
  copy->SetCodePage(codePage);

  // A form whose query cannot be built fails here with its own error.
  HttpRequest prepared = PrepareRequest(*copy);
  // An empty url from PrepareRequest is reported as a method other than GET or POST. The method is
  // narrowed to ASCII, with '?' for other characters, for the message.
  if (!prepared.url) {
    std::string method;
    for (const char16_t c : form.Method()) method.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    throw MakeWebError(WebError::FormNotSubmittable,
                       "The form's Method \"" + method + "\" is neither GET nor POST", page);
  }

  WebRequest request;
  request.method = prepared.method;
  request.url = std::move(*prepared.url);
  // Content-Length follows from the body WinHTTP sends.
  for (const HttpHeaderLine& line : prepared.headerLines)
    if (!EqualsLowerAscii(line.name, "content-length"))
      request.headers.append(line.name).append(u": ").append(line.value).append(kLineEnd);
  // Only a POST carries the prepared body, encoded in the same code page as the query.
  if (prepared.method == u"POST") request.body = EncodeText(prepared.body, codePage);
  // Before any page there is no address to send as Referer, so none is added.
  if (!page.empty()) request.headers += u"Referer: " + page + Text(kLineEnd);
  return Fetch(std::move(request));
}

// When pageCodePage_ is 0 (no response yet) or has no known charset, Read gets null and uses
// UTF-8.
const std::shared_ptr<BrowserPageState>& WebClient::BrowserForms() {
  if (!browserPage_)
    browserPage_ = BrowserPageState::Read(responseText_, response_.url,
                                          pageCodePage_ ? CharsetByCodePage(pageCodePage_) : nullptr);
  return browserPage_;
}

// The button is chosen before the page address is checked, so a bad button request reports its own
// error first.
Text WebClient::SubmitBrowserForm(const BrowserPageState& state, std::size_t form, const ButtonRequest& button) {
  const BrowserForm& read = state.page.forms.at(form);
  const BrowserControl* submitter = ChooseButton(read, button, state.url);
  if (state.url.empty())
    throw MakeWebError(WebError::FormNotSubmittable, "The form's page has no address to send it from", state.url);
  BrowserRequest prepared = PrepareBrowserRequest(state.page, read, SubmissionOf(state, form, submitter), state.url,
                                                  *state.encoding, NewMultipartBoundary());
  if (prepared.method.empty())
    throw MakeWebError(WebError::FormNotSubmittable, "The form's method (dialog) sends nothing", state.url);
  WebRequest request;
  // Any method other than POST that reaches here is sent as GET.
  request.method = prepared.method == "POST" ? u"POST" : u"GET";
  request.url = std::move(prepared.url);
  if (request.method == u"POST") {
    request.headers = u"Content-Type: " + Text(prepared.contentType.begin(), prepared.contentType.end()) + Text(kLineEnd);
    request.pieces = std::move(prepared.body);
    // An empty body is still a body of length 0, sent as such.
    if (request.pieces.empty()) request.pieces.push_back(BodyPiece{});
  }
  // The page URL is known to be non-empty here, so Referer is always sent.
  request.headers += u"Referer: " + state.url + Text(kLineEnd);
  return Fetch(std::move(request));
}

// The response is sent and decoded before any stored state changes. A send or decode that throws
// therefore leaves the previous page, url and httpheader in place.
Text WebClient::Fetch(WebRequest request) {
  WebResponse response = session_.Send(std::move(request));
  DecodedPage page = DecodePage(response.body, response.contentType);
  response_ = std::move(response);
  responseText_ = std::move(page.text);
  browserPage_.reset();
  pageCodePage_ = page.codePage;
  url = response_.url;
  httpheader.clear();
  return responseText_;
}

// Empty before any response, or when the page's code page has no known charset.
Text WebClient::Charset() const {
  if (!pageCodePage_) return {};
  const pelmet::Charset* charset = CharsetByCodePage(pageCodePage_);
  if (!charset) return {};
  return Text(charset->name.begin(), charset->name.end());
}

unsigned WebClient::CodePage() const noexcept {
  if (codePage_) return codePage_;
  // 65001 is the Windows code page for UTF-8.
  return pageCodePage_ ? pageCodePage_ : 65001;
}

// 0 clears the setting. A negative number, or one the system cannot convert, throws invalid
// procedure call and leaves the setting unchanged.
void WebClient::PutCodePage(long number) {
  if (number != 0 && (number < 0 || !IsCodePageAvailable(static_cast<unsigned>(number))))
    throw AutomationError::InvalidProcedureCall();
  codePage_ = static_cast<unsigned>(number);
}

}  // namespace pelmet::dll
