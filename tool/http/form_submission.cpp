#include "http/form_submission.hpp"

#include <filesystem>

#include "io/utf8.hpp"
#include "output/readable_text.hpp"
#include "pelmet/char_references.hpp"
#include "pelmet/error.hpp"
#include "pelmet/http_request.hpp"
#include "pelmet/uri_reference.hpp"
#include "text/ascii.hpp"
#include "text/percent_encoding.hpp"

namespace pelmet::tool {

namespace {

// The address as it goes on the wire: UTF-8, with what may not stand in a
// URL (controls, spaces, quotes, angle brackets, anything beyond ASCII)
// percent-escaped, as browsers escape an action's path.
std::string WireUrl(TextView url) {
  std::string wire;
  percent::AppendEncoded(wire, EncodeUtf8(url), [](unsigned char c) {
    return c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '`';
  });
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
    request.body = std::vector<BodyPiece>{{EncodeUtf8(prepared.body), {}}};
    for (const HttpHeaderLine& line : prepared.headerLines)
      if (!SentByLibcurl(line)) request.headers.push_back(EncodeUtf8(line.name + u": " + line.value));
  }
  return request;
}

namespace {

// The body as one argument when it can be one: bytes alone, none of them
// NUL (which no argument holds).
std::optional<std::string> ArgumentBody(const std::vector<BodyPiece>& pieces) {
  std::string body;
  for (const BodyPiece& piece : pieces) {
    if (!piece.filePath.empty() || piece.bytes.find('\0') != std::string::npos) return std::nullopt;
    body += piece.bytes;
  }
  return body;
}

// A printf format, shell-quoted, that writes `bytes` exactly: printable
// ASCII as it is, CR and LF as \r and \n, every other byte (beyond ASCII,
// controls, the apostrophe, NUL, a leading "-") as an octal escape, which
// no locale or shell reads differently.
std::string PrintfFormat(std::string_view bytes) {
  std::string format = "'";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    const bool option = i == 0 && c == '-';  // printf would take a leading "-" for an option
    if (c == '\\') {
      format += "\\\\";
    } else if (c == '%') {
      format += "%%";
    } else if (c == '\r') {
      format += "\\r";
    } else if (c == '\n') {
      format += "\\n";
    } else if (c >= 0x20 && c < 0x7F && c != '\'' && !option) {
      format += bytes[i];
    } else {
      format += '\\';
      format += static_cast<char>('0' + (c >> 6));
      format += static_cast<char>('0' + ((c >> 3) & 7));
      format += static_cast<char>('0' + (c & 7));
    }
  }
  return format + '\'';
}

}  // namespace

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + '\'';
}

std::string CurlCommand(const WebRequest& request, const SessionSettings& settings, const std::string& cookies) {
  const std::optional<std::string>& cookieJar = settings.cookieJar;
  // --globoff: brackets and braces in the URL are the URL's own;
  // --compressed: the tool asks for compressed answers too.
  std::string command = "curl --silent --show-error --globoff --location --max-redirs 20 --compressed --user-agent " +
                        ShellQuoted(UserAgent());
  if (settings.insecure) command += " --insecure";
  if (settings.proxy) command += " --proxy " + ShellQuoted(*settings.proxy);
  if (settings.user) command += " --user " + ShellQuoted(*settings.user);
  if (!request.referer.empty()) command += " --referer " + ShellQuoted(request.referer);
  if (cookieJar)
    command += " --cookie " + ShellQuoted(*cookieJar) + " --cookie-jar " + ShellQuoted(*cookieJar);
  else if (!cookies.empty())  // "=" in it: curl takes it as the cookies, not as a file
    command += " --cookie " + ShellQuoted(cookies);
  for (const std::string& line : settings.headers) command += " --header " + ShellQuoted(line);
  for (const std::string& line : request.headers) command += " --header " + ShellQuoted(line);
  if (!request.body) return command + " --url " + ShellQuoted(request.url) + '\n';
  if (const std::optional<std::string> bytes = ArgumentBody(*request.body))
    // --data-raw: a body that starts with "@" names no file.
    return command + " --data-raw " + ShellQuoted(*bytes) + " --url " + ShellQuoted(request.url) + '\n';
  // Files are read by cat as curl sends them, as --submit reads them. The
  // steps go on only while each succeeds: a file that cannot be read leaves
  // the body without its closing boundary, which no server takes whole.
  std::string writer = "{ ";
  for (const BodyPiece& piece : *request.body) {
    if (piece.filePath.empty() && piece.bytes.empty()) continue;
    if (writer.size() > 2) writer += " && ";
    writer += piece.filePath.empty() ? "printf " + PrintfFormat(piece.bytes)
                                     : "cat -- " + ShellQuoted(std::filesystem::absolute(piece.filePath).string());
  }
  // No "Expect: 100-continue" on a large body, as --submit sends none.
  return writer + "; } | " + command + " --header 'Expect:' --data-binary @- --url " + ShellQuoted(request.url) + '\n';
}

}  // namespace pelmet::tool
