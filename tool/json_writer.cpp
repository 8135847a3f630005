#include "json_writer.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <nlohmann/json.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pelmet::tool {

namespace {

constexpr std::size_t kFlushAt = 1 << 20;

// Bytes a single UTF-16 unit can take in the output: a control character
// escaped as \u00XX.
constexpr std::size_t kMostBytesPerUnit = 6;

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

char* PutUtf8(char* out, char32_t c) {
  if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  }
  *out++ = static_cast<char>(0x80 | (c & 0x3F));
  return out;
}

// Copies the run of printable ASCII that needs no escape at the start of
// `text` to `out`, eight units at a time; returns how many units it took.
// Writes up to eight bytes beyond the run, which the caller has room for.
std::size_t CopyPlainRun(TextView text, char* out) {
  std::size_t at = 0;
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi16(0x1F), del = _mm_set1_epi16(0x80);
  const __m128i quote = _mm_set1_epi16('"'), backslash = _mm_set1_epi16('\\');
  for (; at + 8 <= text.size(); at += 8) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    // Signed compares: units of 0x8000 and more are negative and fail the first.
    const __m128i inRange = _mm_and_si128(_mm_cmpgt_epi16(block, space), _mm_cmplt_epi16(block, del));
    const __m128i special = _mm_or_si128(_mm_cmpeq_epi16(block, quote), _mm_cmpeq_epi16(block, backslash));
    const unsigned plain = static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(special, inRange)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at), _mm_packus_epi16(block, block));
    if (plain != 0xFFFF) return at + static_cast<std::size_t>(std::countr_one(plain)) / 2;
  }
#else
  (void)out;
#endif
  return at;
}

}  // namespace

void JsonWriter::Key(std::string_view key) {
  BeforeValue();
  char* out = Reserve(key.size() + 3);
  *out++ = '"';
  out = std::copy(key.begin(), key.end(), out);
  *out++ = '"';
  *out = ':';
  size_ += key.size() + 3;
  afterKey_ = true;
}

void JsonWriter::Int(std::int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  Scalar(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void JsonWriter::String(TextView text) {
  BeforeValue();
  const AsciiEscapes& escapes = Escapes();
  char* const start = Reserve(text.size() * kMostBytesPerUnit + 2);
  char* out = start;
  *out++ = '"';
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t run = CopyPlainRun(text.substr(at), out);
    at += run, out += run;
    if (at == text.size()) break;
    const char16_t unit = text[at++];
    if (unit < 0x80) {
      const std::string& escape = escapes.escape[unit];
      if (escape.empty()) {
        *out++ = static_cast<char>(unit);
      } else {
        out = std::copy(escape.begin(), escape.end(), out);
      }
    } else if (IsHighSurrogate(unit) && at < text.size() && IsLowSurrogate(text[at])) {
      out = PutUtf8(out, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (text[at++] - 0xDC00));
    } else {
      out = PutUtf8(out, IsHighSurrogate(unit) || IsLowSurrogate(unit) ? 0xFFFD : unit);
    }
  }
  *out++ = '"';
  size_ += static_cast<std::size_t>(out - start);
  FlushWhenFull();
}

void JsonWriter::EndDocument() {
  Append("\n");
  Flush();
}

void JsonWriter::Flush() {
  out_.write(buffer_.get(), static_cast<std::streamsize>(size_));
  size_ = 0;
}

void JsonWriter::Open(char bracket, Layout layout) {
  BeforeValue();
  Append(std::string_view(&bracket, 1));
  levels_.push_back({false, layout});
}

void JsonWriter::Close(char bracket) {
  const Level level = levels_.back();
  levels_.pop_back();
  if (level.hasMembers && level.layout == Layout::MemberPerLine) Append("\n");
  Append(std::string_view(&bracket, 1));
  FlushWhenFull();
}

void JsonWriter::Scalar(std::string_view text) {
  BeforeValue();
  Append(text);
}

// Members are separated by ","; a value right after its key takes nothing.
void JsonWriter::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (levels_.empty()) return;  // the document itself
  Level& level = levels_.back();
  if (level.hasMembers) Append(",");
  level.hasMembers = true;
  if (level.layout == Layout::MemberPerLine) Append("\n");
}

void JsonWriter::FlushWhenFull() {
  if (size_ >= kFlushAt) Flush();
}

char* JsonWriter::Reserve(std::size_t bytes) {
  if (capacity_ - size_ < bytes) {
    const std::size_t capacity = std::max(kFlushAt * 2, (size_ + bytes) * 2);
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    std::copy_n(buffer_.get(), size_, grown.get());
    buffer_ = std::move(grown);
    capacity_ = capacity;
  }
  return buffer_.get() + size_;
}

void JsonWriter::Append(std::string_view text) {
  std::copy(text.begin(), text.end(), Reserve(text.size()));
  size_ += text.size();
}

}  // namespace pelmet::tool
