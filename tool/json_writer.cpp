#include "json_writer.hpp"

#include <array>
#include <nlohmann/json.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pelmet::tool {

namespace {

constexpr std::size_t kIndent = 2;
constexpr std::size_t kFlushAt = 1 << 20;

// How nlohmann::json escapes each ASCII character: the very same text, so
// that the streamed output matches its dump() byte for byte.
struct AsciiEscapes {
  std::array<std::string, 128> escape;  // empty: the character stands for itself

  AsciiEscapes() {
    for (int c = 0; c < 128; ++c) {
      const std::string dumped = nlohmann::json(std::string(1, static_cast<char>(c))).dump();
      const std::string inner = dumped.substr(1, dumped.size() - 2);
      if (inner != std::string(1, static_cast<char>(c))) escape[static_cast<std::size_t>(c)] = inner;
    }
  }
};

const AsciiEscapes& Escapes() {
  static const AsciiEscapes escapes;
  return escapes;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
  }
  out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
}

// Copies the run of printable ASCII that needs no escape at the start of
// `text` to `out`, eight units at a time; returns how many units it took.
std::size_t CopyPlainRun(TextView text, std::string& out) {
  std::size_t at = 0;
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi16(0x1F), del = _mm_set1_epi16(0x80);
  const __m128i quote = _mm_set1_epi16('"'), backslash = _mm_set1_epi16('\\');
  for (; at + 8 <= text.size(); at += 8) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    // Signed compares: units of 0x8000 and more are negative and fail the first.
    const __m128i inRange = _mm_and_si128(_mm_cmpgt_epi16(block, space), _mm_cmplt_epi16(block, del));
    const __m128i special = _mm_or_si128(_mm_cmpeq_epi16(block, quote), _mm_cmpeq_epi16(block, backslash));
    if (_mm_movemask_epi8(_mm_andnot_si128(special, inRange)) != 0xFFFF) break;
    char bytes[8];
    _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes), _mm_packus_epi16(block, block));
    out.append(bytes, 8);
  }
#else
  (void)text, (void)out;
#endif
  return at;
}

}  // namespace

void JsonWriter::Key(std::string_view key) {
  BeforeValue();
  buffer_ += '"';
  buffer_ += key;
  buffer_ += "\": ";
  afterKey_ = true;
}

void JsonWriter::String(TextView text) {
  BeforeValue();
  const AsciiEscapes& escapes = Escapes();
  buffer_ += '"';
  std::size_t at = 0;
  while (at < text.size()) {
    at += CopyPlainRun(text.substr(at), buffer_);
    if (at == text.size()) break;
    const char16_t unit = text[at++];
    if (unit < 0x80) {
      const std::string& escape = escapes.escape[unit];
      if (escape.empty()) {
        buffer_ += static_cast<char>(unit);
      } else {
        buffer_ += escape;
      }
    } else if (IsHighSurrogate(unit) && at < text.size() && IsLowSurrogate(text[at])) {
      AppendUtf8(buffer_, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (text[at++] - 0xDC00));
    } else {
      AppendUtf8(buffer_, IsHighSurrogate(unit) || IsLowSurrogate(unit) ? 0xFFFD : unit);
    }
  }
  buffer_ += '"';
  FlushWhenFull();
}

void JsonWriter::EndDocument() {
  buffer_ += '\n';
  Flush();
}

void JsonWriter::Flush() {
  out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  buffer_.clear();
}

void JsonWriter::Open(char bracket) {
  BeforeValue();
  buffer_ += bracket;
  levelHasMembers_.push_back(false);
}

void JsonWriter::Close(char bracket) {
  const bool hadMembers = levelHasMembers_.back();
  levelHasMembers_.pop_back();
  if (hadMembers) NewLine(levelHasMembers_.size());
  buffer_ += bracket;
  FlushWhenFull();
}

void JsonWriter::Scalar(std::string_view text) {
  BeforeValue();
  buffer_ += text;
}

// A member of an array or a key of an object starts on its own line; a value
// right after its key does not.
void JsonWriter::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (levelHasMembers_.empty()) return;  // the document itself
  if (levelHasMembers_.back()) buffer_ += ',';
  levelHasMembers_.back() = true;
  NewLine(levelHasMembers_.size());
}

void JsonWriter::NewLine(std::size_t depth) {
  buffer_ += '\n';
  buffer_.append(depth * kIndent, ' ');
}

void JsonWriter::FlushWhenFull() {
  if (buffer_.size() >= kFlushAt) Flush();
}

}  // namespace pelmet::tool
