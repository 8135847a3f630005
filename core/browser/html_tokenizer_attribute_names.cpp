#include "browser/html_tokenizer_attribute_names.hpp"

#include <algorithm>

namespace pelmet::browser {

namespace {

std::uint32_t HashOf(TextView name) noexcept {
  std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
  for (char16_t c : name) hash = (hash ^ c) * 1099511628211ULL;
  return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

// A slot: the name's hash above, its attribute's index + 1 below.
constexpr std::uint64_t Slot(std::uint32_t hash, std::uint32_t index) noexcept {
  return std::uint64_t{hash} << 32 | (index + 1u);
}
constexpr std::uint32_t HashIn(std::uint64_t slot) noexcept { return static_cast<std::uint32_t>(slot >> 32); }
constexpr std::uint32_t IndexIn(std::uint64_t slot) noexcept { return static_cast<std::uint32_t>(slot) - 1u; }

}  // namespace

// The table is emptied when a tag first needs it, at its smallest size: the
// table of one huge tag must not cost every later tag its size.
void AttributeNames::Clear() noexcept { hashed_ = false; }

bool AttributeNames::Repeats(const std::vector<Attribute>& attributes, std::size_t count) {
  const std::size_t last = count - 1;
  const Text& name = attributes[last].name;
  if (!hashed_) {
    const auto before = attributes.begin() + static_cast<std::ptrdiff_t>(last);
    if (std::any_of(attributes.begin(), before, [&](const Attribute& a) { return a.name == name; })) return true;
    if (count < kSearchedOneByOne) return false;
    // From here on, by hash: every name so far goes into the table.
    hashed_ = true;
    used_ = 0;
    slots_.assign(64, 0u);
    for (std::uint32_t i = 0; i <= last; ++i) Insert(HashOf(attributes[i].name), i);
    return false;
  }
  // The hashes are compared first, so that a probe seldom reads a name.
  const std::uint32_t hash = HashOf(name);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = hash & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
    if (HashIn(slots_[slot]) == hash && attributes[IndexIn(slots_[slot])].name == name) return true;
  }
  Insert(hash, static_cast<std::uint32_t>(last));
  return false;
}

void AttributeNames::Insert(std::uint32_t hash, std::uint32_t index) {
  if ((used_ + 1) * 2 > slots_.size()) Grow();
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = hash & mask;
  while (slots_[slot] != 0) slot = (slot + 1) & mask;
  slots_[slot] = Slot(hash, index);
  ++used_;
}

void AttributeNames::Grow() {
  std::vector<std::uint64_t> old;
  old.swap(slots_);
  slots_.assign(old.size() * 2, 0u);
  used_ = 0;
  for (std::uint64_t slot : old)
    if (slot != 0) Insert(HashIn(slot), IndexIn(slot));
}

}  // namespace pelmet::browser
