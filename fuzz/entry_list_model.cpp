#include "entry_list_model.hpp"

#include <deque>
#include <string>
#include <vector>

#include "pelmet/encoders.hpp"

namespace pelmet::entry_model {

namespace {

constexpr char32_t kCr = U'\r';
constexpr char32_t kLf = U'\n';

// A string of the entry list as scalar values: a lone surrogate (which a
// scalar value string cannot hold) as U+FFFD.
std::u32string ScalarValues(TextView text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t unit = text[i];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool lowFollows = i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
    if (high && lowFollows) {
      out += 0x10000 + ((unit - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00);
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      out += U'\uFFFD';
    } else {
      out += unit;
    }
  }
  return out;
}

// Every CR not followed by LF, and every LF not preceded by CR, replaced by
// CR LF.
std::u32string NormalizeNewlines(const std::u32string& text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool crAlone = text[i] == kCr && (i + 1 == text.size() || text[i + 1] != kLf);
    const bool lfAlone = text[i] == kLf && (i == 0 || text[i - 1] != kCr);
    if (crAlone || lfAlone)
      out += U"\r\n";
    else
      out += text[i];
  }
  return out;
}

struct Pair {
  std::u32string name;
  std::u32string value;
};

// "Convert to a list of name-value pairs": a file gives its name; names and
// values with their newlines normalized.
std::vector<Pair> NameValuePairs(std::span<const FormEntry> entries) {
  std::vector<Pair> pairs;
  for (const FormEntry& entry : entries) {
    const Text& value = entry.file ? entry.file->name : entry.value;
    pairs.push_back({NormalizeNewlines(ScalarValues(entry.name)), NormalizeNewlines(ScalarValues(value))});
  }
  return pairs;
}

// "Get an output encoding": UTF-16 and replacement send UTF-8.
const Charset& OutputEncoding(const Charset& encoding) {
  const bool sendsUtf8 =
      encoding.codec == Codec::Utf16Le || encoding.codec == Codec::Utf16Be || encoding.codec == Codec::Replacement;
  return sendsUtf8 ? *CharsetByLabel("utf-8") : encoding;
}

std::u32string Widened(const std::string& ascii) { return std::u32string(ascii.begin(), ascii.end()); }

// The Encoding Standard's "encode" with error mode "html": an unencodable
// code point puts "&#N;" at the front of the input, which the same encoder
// then writes; the end of the input returns the encoder to its initial
// state.
std::string EncodeHtml(const std::u32string& text, const Charset& encoding) {
  Encoder encoder(OutputEncoding(encoding));
  std::deque<char32_t> input(text.begin(), text.end());
  std::string out;
  while (!input.empty()) {
    const char32_t codePoint = input.front();
    input.pop_front();
    if (encoder.Encode(codePoint, out)) continue;
    const std::u32string reference = U"&#" + Widened(std::to_string(encoder.ReportedAs(codePoint))) + U";";
    input.insert(input.begin(), reference.begin(), reference.end());
  }
  encoder.Finish(out);
  return out;
}

// The application/x-www-form-urlencoded percent-encode set, built up as the
// URL standard builds it from the smaller sets.
bool InC0ControlSet(char32_t c) { return c <= 0x1F || c > 0x7E; }
bool InQuerySet(char32_t c) {
  return InC0ControlSet(c) || c == U' ' || c == U'"' || c == U'#' || c == U'<' || c == U'>';
}
bool InPathSet(char32_t c) { return InQuerySet(c) || c == U'?' || c == U'`' || c == U'{' || c == U'}'; }
bool InUserinfoSet(char32_t c) {
  return InPathSet(c) || c == U'/' || c == U':' || c == U';' || c == U'=' || c == U'@' ||
         (c >= U'[' && c <= U'^') || c == U'|';
}
bool InComponentSet(char32_t c) { return InUserinfoSet(c) || (c >= U'$' && c <= U'&') || c == U'+' || c == U','; }
bool InUrlencodedSet(char32_t c) {
  return InComponentSet(c) || c == U'!' || (c >= U'\'' && c <= U')') || c == U'~';
}

void PercentEncodeByte(unsigned char byte, std::string& out) {
  static constexpr char kUpperHex[] = "0123456789ABCDEF";
  out += '%';
  out += kUpperHex[byte / 16];
  out += kUpperHex[byte % 16];
}

// Each byte the encoder wrote: a space as "+" (space as plus), a byte whose
// isomorphic code point is outside the set as itself, any other
// percent-encoded.
void AppendEncodeOutput(const std::string& bytes, std::string& out) {
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0x20)
      out += '+';
    else if (!InUrlencodedSet(byte))
      out += static_cast<char>(byte);
    else
      PercentEncodeByte(byte, out);
  }
}

// "Percent-encode after encoding" with the urlencoded set and space as
// plus: the encoder's output for the code points up to an error, then
// "%26%23", the error's code point in decimal and "%3B", and on.
std::string PercentEncodeAfterEncoding(const std::u32string& text, const Charset& encoding) {
  Encoder encoder(OutputEncoding(encoding));
  std::string out;
  std::string encodeOutput;
  for (const char32_t codePoint : text) {
    if (encoder.Encode(codePoint, encodeOutput)) continue;
    AppendEncodeOutput(encodeOutput, out);
    encodeOutput.clear();
    out += "%26%23" + std::to_string(encoder.ReportedAs(codePoint)) + "%3B";
  }
  encoder.Finish(encodeOutput);
  AppendEncodeOutput(encodeOutput, out);
  return out;
}

// A field name's or file name's encoded bytes with LF, CR and '"' bytes
// escaped, as multipart/form-data's header parameters are written.
std::string EscapeHeaderBytes(const std::string& bytes) {
  std::string out;
  for (const char c : bytes) {
    if (c == '\n')
      out += "%0A";
    else if (c == '\r')
      out += "%0D";
    else if (c == '"')
      out += "%22";
    else
      out += c;
  }
  return out;
}

}  // namespace

std::string FileContentsMarker(std::string_view path) { return "<contents of " + std::string(path) + ">"; }

std::string UrlEncoded(std::span<const FormEntry> entries, const Charset& encoding) {
  std::string output;
  for (const Pair& pair : NameValuePairs(entries)) {
    const std::string name = PercentEncodeAfterEncoding(pair.name, encoding);
    const std::string value = PercentEncodeAfterEncoding(pair.value, encoding);
    if (!output.empty()) output += '&';
    output += name + "=" + value;
  }
  return output;
}

std::string TextPlain(std::span<const FormEntry> entries, const Charset& encoding) {
  std::u32string result;
  for (const Pair& pair : NameValuePairs(entries)) result += pair.name + U"=" + pair.value + U"\r\n";
  return EncodeHtml(result, encoding);
}

std::string Multipart(std::span<const FormEntry> entries, const Charset& encoding, std::string_view boundary) {
  const std::string delimiter = "--" + std::string(boundary);
  std::string body;
  for (const FormEntry& entry : entries) {
    // Names and string values get CR LF newlines; a file's name keeps its own.
    const std::u32string name = NormalizeNewlines(ScalarValues(entry.name));
    body += delimiter + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + EscapeHeaderBytes(EncodeHtml(name, encoding)) + "\"";
    if (entry.file) {
      const std::string fileName = EscapeHeaderBytes(EncodeHtml(ScalarValues(entry.file->name), encoding));
      body += "; filename=\"" + fileName + "\"\r\n";
      body += "Content-Type: " + (entry.file->type.empty() ? std::string("application/octet-stream") : entry.file->type);
      body += "\r\n\r\n";
      if (!entry.file->path.empty()) body += FileContentsMarker(entry.file->path);
    } else {
      body += "\r\n\r\n";
      body += EncodeHtml(NormalizeNewlines(ScalarValues(entry.value)), encoding);
    }
    body += "\r\n";
  }
  body += delimiter + "--\r\n";
  return body;
}

}  // namespace pelmet::entry_model
