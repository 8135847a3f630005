// A zlib inflate stream, owned: made in the constructor, ended in the
// destructor, whatever happens between.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pelmet::tool {

// Compressed data that cannot be inflated: the message says why in a few words.
class InflateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Inflater {
 public:
  // zlib's window bits: 15 + 16 for a gzip member, 15 for zlib data, -15
  // for raw deflate, 15 + 32 for gzip or zlib, whichever the header says.
  explicit Inflater(int windowBits);
  ~Inflater();
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  z_stream& Stream() noexcept { return stream_; }
  // Ready for the next stream, with the same window bits.
  void Reset();

 private:
  z_stream stream_{};
};

// The whole of `compressed` inflated, at most `largest` bytes of it.
// Throws InflateError for damaged or cut data, and for more than `largest`
// bytes (the message says which).
std::string InflateWhole(std::string_view compressed, int windowBits, std::size_t largest);

}  // namespace pelmet::tool
