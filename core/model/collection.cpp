/*
 * Keeps an ordered list of items, each with an optional key, addressed by 1-based positions.
 * Insert, Remove and Item throw SubscriptOutOfRange outside those positions; keys are matched by
 * comparing each character after FoldAscii, so inserting a key that FindKey already matches throws
 * DuplicateKey.
 */
#include "pelmet/collection.hpp"

#include "pelmet/error.hpp"
#include "text/ascii.hpp"

namespace pelmet {

namespace {

bool SameKey(TextView a, TextView b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

}  // namespace

void Collection::Insert(std::int32_t position, Ref<Object> item, std::optional<Text> key) {
  // Count() + 1 is allowed and appends: position 1 works on an empty collection, position 4 on one
  // of three.
  if (position < 1 || position > Count() + 1) throw AutomationError::SubscriptOutOfRange();
  if (key && FindKey(*key) != 0) throw AutomationError::DuplicateKey();
  auto keyText = key ? std::make_unique<const Text>(std::move(*key)) : nullptr;
  entries_.insert(entries_.begin() + (position - 1), Entry{std::move(item), std::move(keyText)});
}

void Collection::Remove(std::int32_t position) {
  if (position < 1 || position > Count()) throw AutomationError::SubscriptOutOfRange();
  entries_.erase(entries_.begin() + (position - 1));
}

const Ref<Object>& Collection::Item(std::int32_t position) const {
  if (position < 1 || position > Count()) throw AutomationError::SubscriptOutOfRange();
  return entries_[static_cast<std::size_t>(position - 1)].item;
}

// Gives the 1-based position of the first keyed entry that matches, or 0 when none does; entries
// without a key never match.
std::int32_t Collection::FindKey(TextView key) const noexcept {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].key && SameKey(*entries_[i].key, key)) return static_cast<std::int32_t>(i + 1);
  return 0;
}

}  // namespace pelmet
