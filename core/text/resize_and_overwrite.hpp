// Filling a string of known greatest length without zeroing it first.
#pragma once

#include <cstddef>

#include "pelmet/text.hpp"

namespace pelmet {

// Gives `text` `size` units for `write` to fill without zeroing them first,
// where the library can (C++23), and keeps the count `write` returns.
template <class Write>
void ResizeAndOverwrite(Text& text, std::size_t size, Write&& write) {
#if defined(__cpp_lib_string_resize_and_overwrite)
  text.resize_and_overwrite(size, [&](char16_t* out, std::size_t) { return write(out); });
#else
  text.resize(size);
  text.resize(write(text.data()));
#endif
}

}  // namespace pelmet
