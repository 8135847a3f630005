#include "warc/inflater.hpp"

#include <algorithm>
#include <limits>

namespace pelmet::tool {

Inflater::Inflater(int windowBits) {
  if (inflateInit2(&stream_, windowBits) != Z_OK) throw std::bad_alloc();
}

Inflater::~Inflater() { inflateEnd(&stream_); }

void Inflater::Reset() { inflateReset(&stream_); }

std::string InflateWhole(std::string_view compressed, int windowBits, std::size_t largest) {
  Inflater inflater(windowBits);
  z_stream& stream = inflater.Stream();
  std::string out;
  // Text compresses about fourfold; the string grows from there as needed.
  out.resize(std::min(largest, std::max<std::size_t>(compressed.size() * 4, 4096)));
  std::size_t produced = 0;
  std::size_t consumed = 0;
  for (;;) {
    // zlib counts in 32 bits: feed it in slices.
    const std::size_t inSlice = std::min<std::size_t>(compressed.size() - consumed, std::numeric_limits<uInt>::max());
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data() + consumed));
    stream.avail_in = static_cast<uInt>(inSlice);
    if (produced == out.size()) {
      if (out.size() == largest) {
        // One byte more says whether the data goes on past the bound.
        char probe;
        stream.next_out = reinterpret_cast<Bytef*>(&probe);
        stream.avail_out = 1;
        const int result = inflate(&stream, Z_NO_FLUSH);
        if (stream.avail_out == 0) throw InflateError("more than " + std::to_string(largest >> 20) + " MiB inflated");
        if (result == Z_STREAM_END) break;
        throw InflateError("compressed data cut short");
      }
      out.resize(std::min(largest, out.size() * 2));
    }
    const std::size_t outSlice = std::min<std::size_t>(out.size() - produced, std::numeric_limits<uInt>::max());
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
    stream.avail_out = static_cast<uInt>(outSlice);
    const int result = inflate(&stream, Z_NO_FLUSH);
    consumed += inSlice - stream.avail_in;
    produced += outSlice - stream.avail_out;
    if (result == Z_STREAM_END) break;
    if (result == Z_DATA_ERROR || result == Z_NEED_DICT)
      throw InflateError(std::string("damaged compressed data") + (stream.msg ? std::string(" (") + stream.msg + ')' : ""));
    if (result == Z_MEM_ERROR) throw std::bad_alloc();
    // No progress with all input given: the data ends before its stream does.
    if (result == Z_BUF_ERROR && consumed == compressed.size() && stream.avail_out > 0)
      throw InflateError("compressed data cut short");
  }
  out.resize(produced);
  return out;
}

}  // namespace pelmet::tool
