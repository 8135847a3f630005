// The names of one tag's attributes so far, for the tokenizer's check of a
// repeated name. A tag of a few attributes is searched name by name; past
// that, a hash table of their indexes keeps a tag of a million attributes
// linear.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "browser/html_tokenizer.hpp"

namespace pelmet::browser {

class AttributeNames {
 public:
  // Forgets the names of the tag before.
  void Clear() noexcept;

  // Whether the last of the first `count` of `attributes` repeats the name
  // of one before it, every one of which was added here; when not, adds it.
  bool Repeats(const std::vector<Attribute>& attributes, std::size_t count);

 private:
  static constexpr std::size_t kSearchedOneByOne = 12;

  void Insert(std::uint32_t hash, std::uint32_t index);
  void Grow();

  // Open addressing: each slot holds a name's hash and its attribute's
  // index + 1, or 0.
  std::vector<std::uint64_t> slots_;
  std::size_t used_ = 0;
  bool hashed_ = false;
};

}  // namespace pelmet::browser
