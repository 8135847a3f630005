#include "pelmet/encodings/page_decoder.hpp"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

#include "pelmet/decoders.hpp"
#include "text/resize_and_overwrite.hpp"

namespace pelmet::encodings {

namespace {

Text DecodeSingleByte(std::string_view bytes, const SingleByteTable& table) {
  // One unit per byte: pieces decoded side by side write apart.
  constexpr std::size_t kLeastPiece = std::size_t{1} << 20;
  const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t pieces = std::clamp<std::size_t>(bytes.size() / kLeastPiece, 1, hardware);
  Text text;
  ResizeAndOverwrite(text, bytes.size(), [&](char16_t* out) {
    auto decode = [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) out[i] = table[static_cast<unsigned char>(bytes[i])];
    };
    const std::size_t step = bytes.size() / pieces;
    std::vector<std::jthread> threads;
    for (std::size_t piece = 1; piece < pieces; ++piece) {
      try {
        threads.emplace_back(decode, piece * step, piece + 1 == pieces ? bytes.size() : (piece + 1) * step);
      } catch (const std::system_error&) {
        decode(piece * step, piece + 1 == pieces ? bytes.size() : (piece + 1) * step);
      }
    }
    decode(0, pieces == 1 ? bytes.size() : step);
    return bytes.size();
  });
  return text;
}

}  // namespace

Text DecodePage(std::string_view bytes, const Charset& charset) {
  if (const SingleByteTable* table = SingleByteTableOf(charset)) return DecodeSingleByte(bytes, *table);
  return Decode(charset, bytes);
}

}  // namespace pelmet::encodings
