#include "utf8.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "ordered_parallel.hpp"
#include "memory_prefault.hpp"
#include "text/resize_and_overwrite.hpp"
#include "text/unicode.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pelmet::tool {

namespace {

using namespace pelmet::unicode;

// Widens the run of ASCII bytes at the start of `bytes` into `out`, sixteen
// at a time; returns how many bytes it took. Writes up to sixteen units
// beyond the run, where the decoder's output has room.
std::size_t WidenAsciiRun(std::string_view bytes, char16_t* out) noexcept {
  std::size_t at = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; at + 16 <= bytes.size(); at += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_unpacklo_epi8(block, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at + 8), _mm_unpackhi_epi8(block, zero));
    // A byte of 0x80 or more ends the run.
    if (const int high = _mm_movemask_epi8(block)) return at + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(high)));
  }
#else
  (void)bytes, (void)out;
#endif
  return at;
}


// Decodes the sequence whose lead byte (0x80 or more) is at `i` into
// `out`; advances `i` and returns the position after what it wrote.
char16_t* DecodeSequence(std::string_view bytes, std::size_t& i, char16_t* out) noexcept {
  const unsigned char lead = static_cast<unsigned char>(bytes[i++]);
  // The ranges allowed for the second byte exclude overlong forms and surrogates.
  std::size_t needed = 0;
  char32_t c = 0;
  unsigned char lower = 0x80, upper = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1, c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 2, c = lead & 0x0F;
    if (lead == 0xE0) lower = 0xA0;
    if (lead == 0xED) upper = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 3, c = lead & 0x07;
    if (lead == 0xF0) lower = 0x90;
    if (lead == 0xF4) upper = 0x8F;
  } else {
    *out++ = kReplacement;
    return out;
  }
  bool complete = true;
  for (std::size_t k = 0; k < needed; ++k) {
    // A sequence may run past `end`: it reads on into the rest of the input.
    const unsigned char next = i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
    if (i >= bytes.size() || next < lower || next > upper) {
      complete = false;  // the offending byte starts the next sequence
      break;
    }
    c = (c << 6) | (next & 0x3F);
    lower = 0x80, upper = 0xBF;
    ++i;
  }
  return complete ? PutUtf16(out, c) : PutUtf16(out, kReplacement);
}

// Decodes the bytes from `i` up to `end` into `out`, a sequence that starts
// before `end` whole; advances `i` and returns the units written.
std::size_t DecodePiece(std::string_view bytes, std::size_t& i, std::size_t end, char16_t* out) noexcept {
  char16_t* const start = out;
  while (i < end) {
    const std::size_t run = WidenAsciiRun(bytes.substr(i, end - i), out);
    i += run, out += run;
    if (i == end) break;
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {  // the widening leaves a short tail
      *out++ = static_cast<unsigned char>(bytes[i++]);
      continue;
    }
    // Non-ASCII text (Cyrillic, CJK) comes in runs: they are decoded here
    // one sequence after another, and the widening only tried again once
    // ASCII is back.
    do {
      out = DecodeSequence(bytes, i, out);
    } while (i < end && static_cast<unsigned char>(bytes[i]) >= 0x80);
  }
  return static_cast<std::size_t>(out - start);
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The longest sequence is four bytes: one that starts three bytes before
// the end of what has arrived may need bytes that have not.
constexpr std::size_t kMostBytesAfterLead = 3;

// Appends the sequences that start in `bytes` to `text` and returns how
// many bytes they took. Unless `atEnd`, a sequence that could go on past
// `bytes` is left for later: what is left is never longer than three bytes.
std::size_t DecodeAppending(std::string_view bytes, bool atEnd, Text& text) {
  const std::size_t last = atEnd ? bytes.size() : bytes.size() - std::min(bytes.size(), kMostBytesAfterLead);
  // Decoded piece by piece into a small buffer and appended, so that the
  // large result is written once (no zero-filling of it first).
  constexpr std::size_t kPiece = 4096;
  char16_t piece[kPiece + 16];  // a piece gives at most one unit per byte, plus the widening's overrun
  std::size_t i = 0;
  while (i < last) {
    const std::size_t end = std::min(last, i + kPiece);
    text.append(piece, DecodePiece(bytes, i, end, piece));
  }
  return i;
}

// Whether decoding may start afresh at `at`, giving from there what decoding
// from the start gives: a byte that cannot continue a sequence (ASCII or a
// lead byte) begins one, and so does any byte after three continuation
// bytes, since no sequence is longer than four.
bool StartsSequence(std::string_view bytes, std::size_t at) noexcept {
  auto isContinuation = [&](std::size_t i) { return (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80; };
  return !isContinuation(at) || (at >= 3 && isContinuation(at - 1) && isContinuation(at - 2) && isContinuation(at - 3));
}

// Where the pieces of about `pieceBytes` bytes begin, each where a sequence
// begins, and the end of the input last.
std::vector<std::size_t> PieceStarts(std::string_view bytes, std::size_t pieceBytes) {
  std::vector<std::size_t> starts{0};
  for (std::size_t at = pieceBytes; at < bytes.size(); at += pieceBytes) {
    while (at < bytes.size() && !StartsSequence(bytes, at)) ++at;  // three steps at most
    if (at < bytes.size()) starts.push_back(at);
  }
  starts.push_back(bytes.size());
  return starts;
}

struct DecodedPiece {
  std::size_t at;     // where its bytes, and so its units, begin
  std::size_t units;
};

}  // namespace

Text DecodeUtf8(std::string_view bytes) {
  // Below a few pieces' worth, threads would cost more than they save.
  constexpr std::size_t kLeastPieceBytes = std::size_t{1} << 18;
  if (bytes.size() < 2 * kLeastPieceBytes) return DecodeUtf8InPieces(bytes, bytes.size(), 1);
  const unsigned threads = UsableProcessors();
  const std::size_t pieceBytes = std::max(kLeastPieceBytes, bytes.size() / threads + 1);
  return DecodeUtf8InPieces(bytes, pieceBytes, threads);
}

Text DecodeUtf8InPieces(std::string_view bytes, std::size_t pieceBytes, unsigned threads) {
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  const std::vector<std::size_t> starts = PieceStarts(bytes, std::max<std::size_t>(pieceBytes, 1));
  Text text;
  // One unit per byte at most: each piece is decoded where its bytes start,
  // and the pieces are then moved together in order as they finish. A piece
  // never writes beyond the place of its last byte (the widening's overrun
  // included), so pieces decoded side by side never write over each other.
  ResizeAndOverwrite(text, bytes.size(), [&](char16_t* out) {
    std::size_t size = 0;
    MakeInOrder(
        starts.size() - 1, threads, starts.size(),
        [&](std::size_t piece) {
          std::size_t i = starts[piece];
          return DecodedPiece{starts[piece], DecodePiece(bytes, i, starts[piece + 1], out + starts[piece])};
        },
        [&](DecodedPiece piece) {
          if (size != piece.at) std::memmove(out + size, out + piece.at, piece.units * sizeof(char16_t));
          size += piece.units;
        });
    return size;
  });
  return text;
}

Text ReadUtf8(std::FILE* in, std::size_t expectedBytes, std::string_view alreadyRead) {
  constexpr std::size_t kBlock = 1 << 16;
  const auto buffer = std::make_unique_for_overwrite<char[]>(std::max(kMostBytesAfterLead, alreadyRead.size()) + kBlock);
  Text text;
  text.reserve(expectedBytes);  // one unit per byte at most
  const BackgroundPrefault mapping(text.data(), text.capacity() * sizeof(char16_t));
  // Bytes of an unfinished sequence, moved to the front; at first, the ones
  // the caller took already.
  std::copy(alreadyRead.begin(), alreadyRead.end(), buffer.get());
  std::size_t held = alreadyRead.size();
  for (bool first = true;; first = false) {
    const std::size_t got = std::fread(buffer.get() + held, 1, kBlock, in);
    const bool atEnd = got < kBlock;  // fread gives less only at the end or on an error
    std::string_view bytes(buffer.get(), held + got);
    // A first block shorter than a byte-order mark is the whole input.
    if (first && bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    const std::size_t used = DecodeAppending(bytes, atEnd, text);
    if (atEnd) break;
    held = bytes.size() - used;
    std::copy_n(bytes.data() + used, held, buffer.get());
  }
  return text;
}

std::string EncodeUtf8(TextView text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      AppendUtf8(out, CombineSurrogates(unit, text[i + 1]));
      ++i;
    } else if (IsSurrogate(unit)) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

}  // namespace pelmet::tool
