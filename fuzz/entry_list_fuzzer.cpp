// The three encodings of an entry list (UrlEncodedEntries, TextPlainEntries,
// MultipartEntries) against the plain model of entry_list_model.hpp, byte
// for byte, on entries made from the input:
// - the first byte picks the encoding: utf-8, windows-1251, shift_jis,
//   iso-2022-jp, gb18030 or utf-16le (which sends UTF-8);
// - the rest is cut at bytes 0x00-0x02 into a name, a value, a name, ...;
//   the byte after a name says what its entry is: 0x00 a string entry,
//   0x01 a file entry with no file chosen (the value is its file name), 0x02
//   a file entry with a file to read and a type;
// - in names and values ASCII stays itself (CR and LF among it), 0x80-0xBF
//   give Cyrillic letters, 0xC0-0xDF hiragana, 0xE0-0xFE characters that
//   the encodings treat unevenly (lone surrogates, a surrogate pair, ISO-2022-JP's
//   row 2 symbols, the yen sign, halfwidth katakana, ...), and 0xFF with
//   the next two bytes any code unit, little-endian.
// The multipart pieces are joined with a marker where a file's contents
// go, and must be bytes or a file, never both.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "entry_list_model.hpp"
#include "pelmet/form_entries.hpp"
#include "show_text.hpp"

namespace {

using namespace pelmet;

constexpr std::string_view kEncodings[] = {"utf-8", "windows-1251", "shift_jis", "iso-2022-jp", "gb18030", "utf-16le"};
constexpr std::string_view kBoundary = "----PelmetFuzzBoundary";
constexpr std::size_t kMostEntries = 16;

constexpr char16_t kUneven[31] = {
    0xD800,  0xDC00,  0xDBFF,  0xDFFF,  u'\u00A5', u'\u203E', u'\u25C6', u'\u2212', u'\u4E2D', u'\u20AC', u'\uFF71',
    0xE5E5,  0xE7C7,  u'\u00E9', u'\u0080', u'\u2014', u'\uFF5E', u'\u00B7', u'\u3000', u'\u2116', u'\u00A0',
    u'\u301C', u'\u2225', u'\uFFE0', u'\u30FB', u'\uFFFD', u'\uFEFF', u'\u0451', u'\u2022', u'\u3231', u'\u00A7'};

Text TextOf(std::string_view bytes) {
  Text text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {
      text += byte;
    } else if (byte < 0xC0) {
      text += static_cast<char16_t>(0x0410 + (byte - 0x80) % 0x40);
    } else if (byte < 0xE0) {
      text += static_cast<char16_t>(0x3041 + (byte - 0xC0));
    } else if (byte == 0xFE) {
      text += u"\U0001F600";  // a surrogate pair
    } else if (byte < 0xFF) {
      text += kUneven[byte - 0xE0];
    } else if (i + 2 < bytes.size()) {
      text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i + 1]) |
                                    static_cast<unsigned char>(bytes[i + 2]) << 8);
      i += 2;
    }
  }
  return text;
}

std::vector<FormEntry> EntriesOf(std::string_view bytes) {
  std::vector<std::string_view> pieces;
  std::vector<char> endedBy;
  std::size_t begin = 0;
  for (std::size_t i = 0; i <= bytes.size(); ++i) {
    if (i < bytes.size() && static_cast<unsigned char>(bytes[i]) > 0x02) continue;
    pieces.push_back(bytes.substr(begin, i - begin));
    endedBy.push_back(i < bytes.size() ? bytes[i] : '\0');
    begin = i + 1;
  }
  std::vector<FormEntry> entries;
  for (std::size_t i = 0; i + 1 < pieces.size() && entries.size() < kMostEntries; i += 2) {
    FormEntry entry{TextOf(pieces[i]), {}, std::nullopt};
    const Text value = TextOf(pieces[i + 1]);
    if (endedBy[i] == '\0') {
      entry.value = value;
    } else if (endedBy[i] == '\1') {
      entry.file = FormFile{value, "", ""};
    } else {
      entry.file = FormFile{value, "text/plain", "/files/" + std::to_string(entries.size())};
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::string ShowBytes(std::string_view bytes) {
  std::string out = "\"";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
      out += c;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      out += escape;
    }
  }
  return out + "\"";
}

void Same(const char* what, std::string_view encoding, const std::vector<FormEntry>& entries, const std::string& core,
          const std::string& model) {
  if (core == model) return;
  std::fprintf(stderr, "%s in %.*s differs from the model\n", what, static_cast<int>(encoding.size()),
               encoding.data());
  for (const FormEntry& entry : entries) {
    std::fprintf(stderr, "  entry %s = %s%s\n", fuzz::Show(entry.name).c_str(),
                 fuzz::Show(entry.file ? entry.file->name : entry.value).c_str(),
                 entry.file ? (entry.file->path.empty() ? " (file, none chosen)" : " (file)") : "");
  }
  std::fprintf(stderr, "  core:  %s\n  model: %s\n", ShowBytes(core).c_str(), ShowBytes(model).c_str());
  std::abort();
}

std::string Joined(const MultipartBody& body, std::string_view encoding, const std::vector<FormEntry>& entries) {
  std::string joined;
  for (const BodyPiece& piece : body.pieces) {
    Same("a multipart piece is bytes or a file", encoding, entries,
         piece.bytes.empty() || piece.filePath.empty() ? "one" : "both", "one");
    joined += piece.filePath.empty() ? piece.bytes : entry_model::FileContentsMarker(piece.filePath);
  }
  return joined;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view name = kEncodings[data[0] % std::size(kEncodings)];
  const Charset& encoding = *CharsetByLabel(name);
  const std::vector<FormEntry> entries = EntriesOf(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));

  Same("UrlEncodedEntries", name, entries, UrlEncodedEntries(entries, encoding),
       entry_model::UrlEncoded(entries, encoding));
  Same("TextPlainEntries", name, entries, TextPlainEntries(entries, encoding),
       entry_model::TextPlain(entries, encoding));
  const MultipartBody multipart = MultipartEntries(entries, encoding, kBoundary);
  Same("the multipart Content-Type", name, entries, multipart.contentType,
       "multipart/form-data; boundary=" + std::string(kBoundary));
  Same("MultipartEntries", name, entries, Joined(multipart, name, entries),
       entry_model::Multipart(entries, encoding, kBoundary));
  return 0;
}
