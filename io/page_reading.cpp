#include "page_reading.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "mapped_file.hpp"
#include "utf16.hpp"
#include "utf8.hpp"

namespace pelmet::tool {

Text DecodePage(std::string_view bytes) {
  if (const auto order = Utf16ByteOrderMark(bytes))
    return DecodeUtf16(bytes.substr(kUtf16ByteOrderMarkSize), *order);
  return DecodeUtf8(bytes);
}

Text ReadPageText(std::FILE* in, std::size_t expectedBytes) {
  // Two bytes tell; when they are no UTF-16 mark, they are the first of the UTF-8.
  char head[kUtf16ByteOrderMarkSize];
  const std::size_t got = std::fread(head, 1, sizeof head, in);
  const std::string_view start(head, got);
  if (const auto order = Utf16ByteOrderMark(start)) return ReadUtf16(in, *order, expectedBytes);
  return ReadUtf8(in, expectedBytes, start);
}

// Smaller files are read: unmapping a file costs more than copying a small
// one, above all in a process whose other threads the system must tell.
constexpr std::size_t kMapFrom = std::size_t{1} << 20;

Text ReadPage(const std::string& file) {
  const std::string shownName = file == "-" ? std::string("standard input") : file;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> opened(nullptr, std::fclose);
  std::FILE* in = stdin;
  if (file != "-") {
    opened.reset(std::fopen(file.c_str(), "rb"));
    if (!opened) throw std::runtime_error("cannot read " + file + ": " + std::strerror(errno));
    in = opened.get();
  }
  std::size_t expectedBytes = 1 << 16;
  bool small = false;
  std::error_code error;
  if (file != "-")
    if (const auto size = std::filesystem::file_size(file, error); !error) {
      expectedBytes = static_cast<std::size_t>(size);
      small = expectedBytes < kMapFrom;
    }
  if (!small)
    if (const MappedFile mapped(in); mapped.IsMapped()) return DecodePage(mapped.Bytes());
  Text text = ReadPageText(in, expectedBytes);
  if (std::ferror(in)) throw std::runtime_error("cannot read " + shownName + ": " + std::strerror(errno));
  return text;
}

}  // namespace pelmet::tool
