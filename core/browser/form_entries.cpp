/*
 * Turns a form's entries into a request body in one of three encodings: urlencoded, text/plain or
 * multipart/form-data. Each name and value first has its newlines made CR LF, then goes through an
 * Encoder for the chosen charset, where a character the charset cannot hold becomes a numeric
 * reference "&#N;". Urlencoded bytes are then percent-encoded, and text/plain lines are encoded as
 * one text. Multipart bodies are built as pieces, where a file with a path is its own piece, named
 * by that path rather than held as bytes. ReadEnctype and EnctypeName map between the enctype
 * attribute and the enum.
 */
#include "pelmet/form_entries.hpp"

#include <random>

#include "pelmet/encoders.hpp"
#include "text/ascii.hpp"
#include "text/percent_encoding.hpp"
#include "text/unicode.hpp"

namespace pelmet {

namespace {

// CR and LF alone, and CR LF, all as CR LF.
Text WithCrLfNewlines(TextView text) {
  Text out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') {
      out += u"\r\n";
      // A CR followed by LF is one newline, so the LF is skipped: "a\r\nb" and "a\rb" both give
      // "a\r\nb".
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The bytes of `text` in the encoding, as the standard's "encode" writes
// them: a character the encoding cannot hold goes through the same encoder
// as "&#N;".
void AppendEncoded(TextView text, Encoder& encoder, std::string& out) {
  unicode::ForEachScalarValue(text, [&](char32_t codePoint) {
    if (encoder.Encode(codePoint, out)) return;
    for (const char c : "&#" + std::to_string(encoder.ReportedAs(codePoint)) + ";") encoder.Encode(c, out);
  });
}

std::string Encoded(TextView text, const Charset& encoding) {
  Encoder encoder(encoding);
  std::string out;
  AppendEncoded(text, encoder, out);
  // Finish writes whatever the encoder still holds back, so it must follow the last character.
  encoder.Finish(out);
  return out;
}

// Outside the urlencoded percent-encode set.
bool KeptAsIs(unsigned char byte) noexcept {
  return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || byte == '*' ||
         byte == '-' || byte == '.' || byte == '_';
}

void AppendPercentEncoded(std::string_view bytes, std::string& out) {
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == ' ')
      out += '+';
    else if (KeptAsIs(byte))
      out += c;
    else
      percent::AppendEscaped(out, byte);
  }
}

// The URL standard's "percent-encode after encoding" with the urlencoded
// set and spaces as "+": a character the encoding cannot hold becomes
// "%26%23N%3B", written beside the encoder, not through it.
void AppendUrlEncoded(TextView text, const Charset& encoding, std::string& out) {
  Encoder encoder(encoding);
  std::string bytes;
  unicode::ForEachScalarValue(text, [&](char32_t codePoint) {
    if (encoder.Encode(codePoint, bytes)) return;
    // The bytes encoded so far are percent-encoded first, so that the reference written next keeps
    // its place in the output.
    AppendPercentEncoded(bytes, out);
    bytes.clear();
    // The reference is written already percent-encoded, so it is appended directly: "&#N;" appears
    // as "%26%23N%3B".
    out += "%26%23" + std::to_string(encoder.ReportedAs(codePoint)) + "%3B";
  });
  // The bytes Finish writes are percent-encoded like all the others.
  encoder.Finish(bytes);
  AppendPercentEncoded(bytes, out);
}

// A file entry gives its file name as its value in the urlencoded and text/plain bodies.
TextView ValueOf(const FormEntry& entry) noexcept { return entry.file ? TextView(entry.file->name) : TextView(entry.value); }

// A multipart header's name or file name: encoded, then the bytes CR, LF
// and '"' escaped (in ISO-2022-JP a character's bytes may hold a '"').
std::string EncodedForHeader(TextView text, const Charset& encoding) {
  std::string out;
  for (const char byte : Encoded(text, encoding)) {
    if (byte == '\r')
      out += "%0D";
    else if (byte == '\n')
      out += "%0A";
    else if (byte == '"')
      out += "%22";
    else
      out += byte;
  }
  return out;
}

}  // namespace

FormEnctype ReadEnctype(const std::optional<Text>& attribute) {
  // A missing attribute, or one that matches neither name ignoring ASCII case, gives urlencoded.
  if (!attribute) return FormEnctype::UrlEncoded;
  if (EqualsLowerAscii(*attribute, "multipart/form-data")) return FormEnctype::Multipart;
  if (EqualsLowerAscii(*attribute, "text/plain")) return FormEnctype::TextPlain;
  return FormEnctype::UrlEncoded;
}

std::string_view EnctypeName(FormEnctype enctype) noexcept {
  switch (enctype) {
    case FormEnctype::Multipart: return "multipart/form-data";
    case FormEnctype::TextPlain: return "text/plain";
    case FormEnctype::UrlEncoded: break;
  }
  return "application/x-www-form-urlencoded";
}

std::string UrlEncodedEntries(std::span<const FormEntry> entries, const Charset& encoding) {
  std::string out;
  for (const FormEntry& entry : entries) {
    // An '&' goes before every entry but the first, so an empty list gives an empty string.
    if (!out.empty()) out += '&';
    AppendUrlEncoded(WithCrLfNewlines(entry.name), encoding, out);
    out += '=';
    AppendUrlEncoded(WithCrLfNewlines(ValueOf(entry)), encoding, out);
  }
  return out;
}

std::string TextPlainEntries(std::span<const FormEntry> entries, const Charset& encoding) {
  Text lines;
  for (const FormEntry& entry : entries) {
    lines += WithCrLfNewlines(entry.name);
    lines += u'=';
    lines += WithCrLfNewlines(ValueOf(entry));
    lines += u"\r\n";
  }
  // The lines are encoded together, and each one ends in CR LF.
  return Encoded(lines, encoding);
}

MultipartBody MultipartEntries(std::span<const FormEntry> entries, const Charset& encoding, std::string_view boundary) {
  MultipartBody body;
  body.contentType = "multipart/form-data; boundary=" + std::string(boundary);
  std::string bytes;
  for (const FormEntry& entry : entries) {
    bytes += "--";
    bytes += boundary;
    bytes += "\r\nContent-Disposition: form-data; name=\"";
    // The name's newlines are first made CR LF, which the escaping then writes as "%0D%0A". The
    // file name is escaped without that step.
    bytes += EncodedForHeader(WithCrLfNewlines(entry.name), encoding);
    bytes += '"';
    if (entry.file) {
      bytes += "; filename=\"";
      bytes += EncodedForHeader(entry.file->name, encoding);
      bytes += "\"\r\nContent-Type: ";
      // A file with no type is sent as application/octet-stream.
      bytes += entry.file->type.empty() ? std::string("application/octet-stream") : entry.file->type;
      bytes += "\r\n\r\n";
      // With a path, the header bytes so far end one piece and the file's path forms the next. The
      // trailing CR LF then starts a fresh piece. Without a path, the part's body is left empty.
      if (!entry.file->path.empty()) {
        body.pieces.push_back({std::move(bytes), {}});
        body.pieces.push_back({{}, entry.file->path});
        bytes.clear();
      }
    } else {
      bytes += "\r\n\r\n";
      bytes += Encoded(WithCrLfNewlines(entry.value), encoding);
    }
    bytes += "\r\n";
  }
  bytes += "--";
  bytes += boundary;
  bytes += "--\r\n";
  // The closing delimiter "--boundary--" ends the last piece.
  body.pieces.push_back({std::move(bytes), {}});
  return body;
}

std::string NewMultipartBoundary() {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  // sizeof counts the terminating NUL, so subtracting 2 gives 61, the index of the last of the 62
  // characters.
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  std::string boundary = "----WebKitFormBoundary";
  // Sixteen characters are drawn from the alphabet and appended after the fixed prefix.
  for (int i = 0; i < 16; ++i) boundary += kAlphabet[pick(device)];
  return boundary;
}

}  // namespace pelmet
