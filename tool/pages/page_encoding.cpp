/*
 * Reads a page's bytes, decodes them in the encoding ChoosePageEncoding picks, and names where
 * that choice came from, both for JSON and for people. ReadEncodedPage decodes a mapped file at
 * once; otherwise it reads a head of kMetaPrescanBytes, chooses the encoding from that head, and
 * goes on with the streaming UTF-8 or UTF-16 reader, or reads all the remaining bytes for any
 * other encoding. QueryCodePage asks the core, with HasCodePage as its test of which code pages
 * exist here.
 */
#include "pages/page_encoding.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "io/mapped_file.hpp"
#include "io/utf16.hpp"
#include "io/utf8.hpp"
#include "pelmet/code_page.hpp"
#include "pelmet/encodings/page_decoder.hpp"

namespace pelmet::tool {

namespace {

bool IsUtf8(const Charset& charset) noexcept { return charset.name == "utf-8"; }

std::optional<ByteOrder> Utf16Order(const Charset& charset) noexcept {
  if (charset.name == "utf-16le") return ByteOrder::LittleEndian;
  if (charset.name == "utf-16be") return ByteOrder::BigEndian;
  return std::nullopt;
}

bool HasCodePage(unsigned number) { return BuiltInCodePage(number) != nullptr; }

}  // namespace

const char* SourceCode(EncodingSource source) noexcept {
  switch (source) {
    case EncodingSource::ByteOrderMark: return "byte-order-mark";
    case EncodingSource::Requested: return "command-line";
    case EncodingSource::Transport: return "transport";
    case EncodingSource::Meta: return "meta";
    case EncodingSource::Default: return "default";
  }
  // Reached only for a value outside the enumerators.
  return "default";
}

const char* SourceText(EncodingSource source) noexcept {
  switch (source) {
    case EncodingSource::ByteOrderMark: return "its byte-order mark";
    case EncodingSource::Requested: return "--encoding";
    case EncodingSource::Transport: return "its Content-Type";
    case EncodingSource::Meta: return "its <meta> tag";
    case EncodingSource::Default: return "the default";
  }
  return "the default";
}

Text DecodeInEncoding(std::string_view bytes, const PageEncoding& encoding) {
  bytes = bytes.substr(ByteOrderMarkLength(encoding));
  const Charset& charset = *encoding.charset;
  // The fast path: UTF-8 goes to its own decoder, which drops a mark itself.
  if (IsUtf8(charset)) return DecodeUtf8(bytes);
  if (const auto order = Utf16Order(charset)) return DecodeUtf16(bytes, *order);
  return encodings::DecodePage(bytes, charset);
}

unsigned QueryCodePage(const PageEncoding& encoding) { return pelmet::QueryCodePage(*encoding.charset, HasCodePage); }

EncodedPage ReadEncodedPage(const std::string& file, const Charset* requested) {
  const std::string shownName = file == "-" ? std::string("standard input") : file;
  // Owns the FILE only when a named file was opened, so standard input is never closed.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> opened(nullptr, std::fclose);
  std::FILE* in = stdin;
  if (file != "-") {
    opened.reset(std::fopen(file.c_str(), "rb"));
    if (!opened) throw std::runtime_error("cannot read " + file + ": " + std::strerror(errno));
    in = opened.get();
  }
  // A mapped file is decoded whole from its mapping, which lasts only within this if.
  if (const MappedFile mapped(in); mapped.IsMapped()) {
    const PageEncoding encoding = ChoosePageEncoding(mapped.Bytes(), requested, nullptr);
    return {DecodeInEncoding(mapped.Bytes(), encoding), encoding};
  }
  // A size hint for the readers: the file's size when it can be found, else 64 KiB (for standard
  // input, or when the size is unknown).
  std::size_t expectedBytes = 1 << 16;
  std::error_code error;
  if (file != "-")
    if (const auto size = std::filesystem::file_size(file, error); !error)
      expectedBytes = static_cast<std::size_t>(size);

  // The first bytes tell the encoding; they are then the start of the text.
  std::string head(kMetaPrescanBytes, '\0');
  // A short read shrinks head to what arrived, so a small page lies wholly in it.
  head.resize(std::fread(head.data(), 1, head.size(), in));
  const PageEncoding encoding = ChoosePageEncoding(head, requested, nullptr);
  Text text;
  if (IsUtf8(*encoding.charset)) {
    text = ReadUtf8(in, expectedBytes, head);
  } else if (const auto order = Utf16Order(*encoding.charset)) {
    // The UTF-16 reader is given the head without its byte-order mark, while the UTF-8 reader gets
    // the head whole.
    text = ReadUtf16(in, *order, expectedBytes, std::string_view(head).substr(ByteOrderMarkLength(encoding)));
  } else {
    // Other encodings are decoded at once, from the whole of the bytes.
    std::string bytes = std::move(head);
    bytes.reserve(expectedBytes);
    constexpr std::size_t kBlock = 1 << 16;
    // Reading goes on in 64 KiB blocks only if the head came back full, and it stops at the first
    // short block, which comes at end of file or on an error.
    for (std::size_t got = bytes.size() == kMetaPrescanBytes ? kBlock : 0; got == kBlock;) {
      const std::size_t at = bytes.size();
      bytes.resize(at + kBlock);
      got = std::fread(bytes.data() + at, 1, kBlock, in);
      bytes.resize(at + got);
    }
    text = DecodeInEncoding(bytes, encoding);
  }
  // A read error on any of the non-mapped paths is checked once, here, after reading ends.
  if (std::ferror(in)) throw std::runtime_error("cannot read " + shownName + ": " + std::strerror(errno));
  return {std::move(text), encoding};
}

}  // namespace pelmet::tool
