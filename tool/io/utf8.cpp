#include "utf8.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "ordered_parallel.hpp"
#include "memory_prefault.hpp"
#include "text/resize_and_overwrite.hpp"
#include "text/unicode.hpp"
#include "text/utf8_decoding.hpp"

namespace pelmet::tool {

namespace {

using namespace pelmet::unicode;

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
