// The tool's UTF-8 reading on any bytes a page file may hold: the text it
// gives has no lone surrogates, is the same however the bytes are cut into
// pieces, and survives writing back and reading again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "utf8.hpp"

namespace {

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "UTF-8 reading broken: %s\n", what);
  std::abort();
}

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pelmet;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const Text text = tool::DecodeUtf8(bytes);
  Require(text.size() <= bytes.size(), "never more code units than bytes");
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsHigh(text[i])) {
      Require(i + 1 < text.size() && IsLow(text[i + 1]), "a high surrogate is followed by a low one");
      ++i;
    } else {
      Require(!IsLow(text[i]), "no low surrogate stands alone");
    }
  }
  // Cut into pieces (decoded one after another here; the threads are the
  // unit tests' business), the bytes give the same text wherever the cuts fall.
  if (size > 0) {
    const std::size_t pieceBytes = 1 + data[0] % 16;
    Require(tool::DecodeUtf8InPieces(bytes, pieceBytes, 1) == text, "pieces decode as the whole does");
  }
  // A leading byte-order mark is dropped exactly once, so one is put in front.
  const std::string written = "\xEF\xBB\xBF" + tool::EncodeUtf8(text);
  Require(tool::DecodeUtf8(written) == text, "the text reads back as written");
  return 0;
}
