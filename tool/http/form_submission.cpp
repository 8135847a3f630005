#include "http/form_submission.hpp"

#include "io/utf8.hpp"
#include "output/readable_text.hpp"
#include "pelmet/char_references.hpp"
#include "pelmet/error.hpp"
#include "pelmet/http_request.hpp"
#include "pelmet/uri_reference.hpp"
#include "text/ascii.hpp"

namespace pelmet::tool {

namespace {

// The address as it goes on the wire: UTF-8, with what may not stand in a
// URL (controls, spaces, quotes, angle brackets, anything beyond ASCII)
// percent-escaped, as browsers escape an action's path.
std::string WireUrl(TextView url) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string wire;
  for (const char byte : EncodeUtf8(url)) {
    const auto c = static_cast<unsigned char>(byte);
    if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '`') {
      wire += '%';
      wire += kHex[c >> 4];
      wire += kHex[c & 0xF];
    } else {
      wire += byte;
    }
  }
  return wire;
}

// Whether libcurl sends this header line itself for a form's POST: Accept
// */*, the form's Content-Type and the Content-Length of the body.
bool SentByLibcurl(const HttpHeaderLine& line) {
  if (EqualsLowerAscii(line.name, "content-length")) return true;
  if (EqualsLowerAscii(line.name, "accept")) return line.value == u"*/*";
  return EqualsLowerAscii(line.name, "content-type") &&
         EqualsLowerAscii(line.value, "application/x-www-form-urlencoded");
}

bool IsHttp(const UriReference& target) {
  return target.scheme &&
         (EqualsLowerAscii(*target.scheme, "http") || EqualsLowerAscii(*target.scheme, "https"));
}

}  // namespace

WebRequest FormWebRequest(HTMLForm& form, const std::string& base, const std::string& referer) {
  const Text action = DecodeCharacterReferences(TrimHtmlSpace(form.Action()), ReferenceContext::Attribute);
  UriReference target = SplitUriReference(action);
  if (!target.scheme) {
    if (base.empty())
      throw SubmitError("the form's action " + Quoted(action) +
                        " is relative and the page has no address to resolve it against: give --base URL");
    target = SplitUriReference(ResolveReference(DecodeUtf8(base), action));
  }
  target.fragment.reset();  // never sent
  if (!IsHttp(target))
    throw SubmitError("the form's action leads to " + Quoted(JoinUriReference(target)) + ", not an http or https address");
  form.PutAction(JoinUriReference(target));
  HttpRequest prepared;
  try {
    prepared = PrepareRequest(form);
  } catch (const AutomationError&) {
    throw SubmitError("the form's query cannot be built");
  }
  if (!prepared.url)
    throw SubmitError("the form's method " + Quoted(form.Method()) + " is neither GET nor POST, so it sends nothing");
  WebRequest request;
  request.url = WireUrl(*prepared.url);
  request.referer = referer;
  if (prepared.method == u"POST") {
    request.body = EncodeUtf8(prepared.body);
    for (const HttpHeaderLine& line : prepared.headerLines)
      if (!SentByLibcurl(line)) request.headers.push_back(EncodeUtf8(line.name + u": " + line.value));
  }
  return request;
}

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + '\'';
}

std::string CurlCommand(const WebRequest& request, const std::optional<std::string>& cookieJar,
                        const std::string& cookies, bool insecure) {
  // --globoff: brackets and braces in the URL are the URL's own;
  // --compressed: the tool asks for compressed answers too.
  std::string command = "curl --silent --show-error --globoff --location --max-redirs 20 --compressed --user-agent " +
                        ShellQuoted(UserAgent());
  if (insecure) command += " --insecure";
  if (!request.referer.empty()) command += " --referer " + ShellQuoted(request.referer);
  if (cookieJar)
    command += " --cookie " + ShellQuoted(*cookieJar) + " --cookie-jar " + ShellQuoted(*cookieJar);
  else if (!cookies.empty())  // "=" in it: curl takes it as the cookies, not as a file
    command += " --cookie " + ShellQuoted(cookies);
  for (const std::string& line : request.headers) command += " --header " + ShellQuoted(line);
  // --data-raw: a body that starts with "@" names no file.
  if (request.body) command += " --data-raw " + ShellQuoted(*request.body);
  command += " --url " + ShellQuoted(request.url) + '\n';
  return command;
}

}  // namespace pelmet::tool
