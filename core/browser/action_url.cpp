#include "browser/action_url.hpp"

#include "pelmet/encoders.hpp"
#include "pelmet/uri_reference.hpp"
#include "text/ascii.hpp"
#include "text/percent_encoding.hpp"
#include "text/unicode.hpp"

namespace pelmet::browser {

namespace {

// The path percent-encode set's ASCII members: C0 controls, space, '"',
// '#', '<', '>', '?', '`', '{', '}'.
bool InPathSet(char32_t c) noexcept {
  return c <= 0x20 || c == 0x7F || c == '"' || c == '#' || c == '<' || c == '>' || c == '?' || c == '`' || c == '{' ||
         c == '}';
}

constexpr auto kEveryByte = [](unsigned char) { return true; };

// A path: ASCII of the set escaped, the rest as UTF-8 bytes escaped.
Text EncodedPath(TextView path) {
  Text out;
  unicode::ForEachScalarValue(path, [&](char32_t c) {
    if (c < 0x80 && !InPathSet(c)) {
      out += static_cast<char16_t>(c);
      return;
    }
    std::string bytes;
    unicode::AppendUtf8(bytes, c);
    percent::AppendEncoded(out, bytes, kEveryByte);
  });
  return out;
}

// A query: ASCII of the set escaped, the rest in the page's encoding and
// escaped, "&#N;" (escaped) for what the encoding cannot hold.
Text EncodedQuery(TextView query, const Charset& encoding) {
  Text out;
  Encoder encoder(encoding);
  unicode::ForEachScalarValue(query, [&](char32_t c) {
    if (c < 0x80 && !InSpecialQuerySet(c)) {
      out += static_cast<char16_t>(c);
      return;
    }
    std::string bytes;
    if (!encoder.Encode(c, bytes)) {
      out += u"%26%23";
      for (const char digit : std::to_string(encoder.ReportedAs(c))) out += static_cast<char16_t>(digit);
      out += u"%3B";
      return;
    }
    percent::AppendEncoded(out, bytes, kEveryByte);
  });
  std::string tail;
  encoder.Finish(tail);
  percent::AppendEncoded(out, tail, kEveryByte);
  return out;
}

bool IsHttp(const std::optional<Text>& scheme) {
  return scheme && (EqualsLowerAscii(*scheme, "http") || EqualsLowerAscii(*scheme, "https"));
}

// Leading and trailing C0 controls and spaces off, tabs and line breaks
// out, as the URL parser reads its input.
Text Cleaned(TextView input) {
  while (!input.empty() && input.front() <= 0x20) input.remove_prefix(1);
  while (!input.empty() && input.back() <= 0x20) input.remove_suffix(1);
  Text out;
  for (const char16_t c : input)
    if (c != u'\t' && c != u'\n' && c != u'\r') out += c;
  return out;
}

// "\" is "/" before the query in an http(s) URL.
void Slashed(Text& url) {
  const std::size_t end = std::min(url.find_first_of(u"?#"), url.size());
  for (std::size_t i = 0; i < end; ++i)
    if (url[i] == u'\\') url[i] = u'/';
}

// Whether the text before the first ':' is a scheme: an ASCII letter, then
// letters, digits, '+', '-' and '.'. Else the colon is part of a relative
// reference's path.
bool StartsWithScheme(TextView text) noexcept {
  const std::size_t colon = text.find_first_of(u":/?#");
  if (colon == TextView::npos || colon == 0 || text[colon] != u':') return false;
  auto letter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
  if (!letter(text[0])) return false;
  for (std::size_t i = 1; i < colon; ++i) {
    const char16_t c = text[i];
    if (!letter(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.') return false;
  }
  return true;
}

}  // namespace

Text ParseActionUrl(TextView reference, TextView base, const Charset& queryEncoding) {
  Text cleaned = Cleaned(reference);
  // "./" keeps a colon in the first segment from reading as a scheme.
  const std::size_t colon = cleaned.find_first_of(u":/?#");
  if (colon != Text::npos && cleaned[colon] == u':' && !StartsWithScheme(cleaned)) cleaned.insert(0, u"./");
  const UriReference own = SplitUriReference(cleaned);
  if (own.scheme ? IsHttp(own.scheme) : IsHttp(SplitUriReference(base).scheme)) Slashed(cleaned);
  UriReference url = SplitUriReference(ResolveReference(base, cleaned));
  if (!IsHttp(url.scheme)) return JoinUriReference(url);
  for (char16_t& c : *url.scheme) c = LowerAscii(c);
  if (url.authority) {
    Text& authority = *url.authority;
    const std::size_t hostStart = authority.rfind(u'@') == Text::npos ? 0 : authority.rfind(u'@') + 1;
    for (std::size_t i = hostStart; i < authority.size(); ++i) authority[i] = LowerAscii(authority[i]);
    const std::size_t colon = authority.rfind(u':');
    if (colon != Text::npos && colon >= hostStart && authority.find(u']', colon) == Text::npos) {
      const TextView port = TextView(authority).substr(colon + 1);
      const bool https = *url.scheme == u"https";
      if (port.empty() || port == (https ? u"443" : u"80")) authority.resize(colon);
    }
  }
  url.path = url.path.empty() ? Text(u"/") : EncodedPath(url.path);
  if (url.query) url.query = EncodedQuery(*url.query, queryEncoding);
  return JoinUriReference(url);
}

}  // namespace pelmet::browser
