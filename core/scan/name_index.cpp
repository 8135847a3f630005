/*
 * Maps each control name to the latest position set for it, in a table of (hash, position + 1)
 * slots that reads a name from the controls list only when the hashes agree. Set grows the table
 * before it passes half full, and sizes stay powers of two (16, 32, ...), so masking replaces
 * modulo and every probe reaches a free slot.
 */
#include "scan/name_index.hpp"

namespace pelmet::scan {

std::size_t NameIndex::Find(TextView name) const noexcept {
  if (slots_.empty()) return kNone;
  const Slot& slot = slots_[Probe(Hash(name), name)];
  // Position 0 is stored as 1, because 0 marks a free slot.
  return slot.positionPlusOne == 0 ? kNone : slot.positionPlusOne - 1;
}

void NameIndex::Set(std::size_t position) {
  if ((used_ + 1) * 2 > slots_.size()) Grow();  // at most half full
  const TextView name = controls_[position].name;
  const std::uint32_t hash = Hash(name);
  Slot& slot = slots_[Probe(hash, name)];
  // A name set again overwrites its own slot without raising used_, so Find returns the latest
  // position.
  if (slot.positionPlusOne == 0) ++used_;
  slot = {hash, static_cast<std::uint32_t>(position + 1)};
}

std::uint32_t NameIndex::Hash(TextView name) noexcept {
  std::uint64_t hash = 0xcbf29ce484222325u;  // FNV-1a
  for (char16_t unit : name) hash = (hash ^ unit) * 0x100000001b3u;
  // Folds the high half of the 64-bit hash into the low 32 bits.
  return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

std::size_t NameIndex::Probe(std::uint32_t hash, TextView name) const noexcept {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.positionPlusOne == 0 || (slot.hash == hash && NameAt(slot) == name)) return at;
  }
}

void NameIndex::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.positionPlusOne == 0) continue;
    // Names need no comparison here: the first free slot on the probe path is taken.
    std::size_t at = slot.hash & mask;  // names in the old table are all different
    while (slots_[at].positionPlusOne != 0) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

}  // namespace pelmet::scan
