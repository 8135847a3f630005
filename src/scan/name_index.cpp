#include "scan/name_index.hpp"

namespace pelmet::scan {

HTMLFormElement* NameIndex::Find(TextView name) const noexcept {
  if (slots_.empty()) return nullptr;
  return slots_[Probe(Hash(name), name)].element;
}

void NameIndex::Set(HTMLFormElement* element) {
  if ((used_ + 1) * 2 > slots_.size()) Grow();  // at most half full
  const TextView name = element->Name();
  const std::uint32_t hash = Hash(name);
  Slot& slot = slots_[Probe(hash, name)];
  if (!slot.element) ++used_;
  slot = {hash, element};
}

std::uint32_t NameIndex::Hash(TextView name) noexcept {
  std::uint64_t hash = 0xcbf29ce484222325u;  // FNV-1a
  for (char16_t unit : name) hash = (hash ^ unit) * 0x100000001b3u;
  return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

std::size_t NameIndex::Probe(std::uint32_t hash, TextView name) const noexcept {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (!slot.element || (slot.hash == hash && slot.element->Name() == name)) return at;
  }
}

void NameIndex::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (!slot.element) continue;
    std::size_t at = slot.hash & mask;  // names in the old table are all different
    while (slots_[at].element) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

}  // namespace pelmet::scan
