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

Text ReadPage(const std::string& file) {
  const std::string shownName = file == "-" ? std::string("standard input") : file;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> opened(nullptr, std::fclose);
  std::FILE* in = stdin;
  if (file != "-") {
    opened.reset(std::fopen(file.c_str(), "rb"));
    if (!opened) throw std::runtime_error("cannot read " + file + ": " + std::strerror(errno));
    in = opened.get();
  }
  if (const MappedFile mapped(in); mapped.IsMapped()) return DecodePage(mapped.Bytes());
  std::size_t expectedBytes = 1 << 16;
  std::error_code error;
  if (file != "-")
    if (const auto size = std::filesystem::file_size(file, error); !error)
      expectedBytes = static_cast<std::size_t>(size);
  Text text = ReadPageText(in, expectedBytes);
  if (std::ferror(in)) throw std::runtime_error("cannot read " + shownName + ": " + std::strerror(errno));
  return text;
}

}  // namespace pelmet::tool
