/*
 * Maps tag names to Tag numbers through a hash table built at compile time from PELMET_TAG_NAMES,
 * and maps numbers back to names. kNames lines up with the Tag enum, so a Tag indexes its own
 * text. The table stores Tags, and a lookup confirms a hit by comparing that text.
 */
#include "browser/tag_names.hpp"

#include <array>
#include <string_view>

namespace pelmet::browser {
namespace {

// The empty first name sits at Tag::Other's index.
constexpr std::array<std::string_view, kTagCount> kNames = {
    "",
#define PELMET_TAG_TEXT(name, text) text,
    PELMET_TAG_NAMES(PELMET_TAG_TEXT)
#undef PELMET_TAG_TEXT
};

// Open addressing over a hash of the length and three characters: one or
// two probes find a name, and a miss usually stops at an empty bucket.
constexpr std::size_t kBuckets = 512;

// A template, so that char names at build time and UTF-16 tokens at lookup land in the same bucket
// when they are ASCII. For "p": 131 + 112·31 + 112·7 + 112 = 4499, bucket 403. Needs a size of at
// least 1.
template <class Char>
constexpr std::size_t Hash(const Char* text, std::size_t size) noexcept {
  const auto unit = [&](std::size_t i) { return static_cast<std::size_t>(text[i]); };
  return (size * 131 + unit(0) * 31 + unit(size - 1) * 7 + unit(size / 2)) % kBuckets;
}

struct Table {
  std::array<Tag, kBuckets> buckets{};

  // Linear probing; Tag::Other marks an empty bucket, so there must be more buckets than names or
  // this loop never ends.
  constexpr Table() {
    for (std::size_t tag = 1; tag < kTagCount; ++tag) {
      std::size_t at = Hash(kNames[tag].data(), kNames[tag].size());
      while (buckets[at] != Tag::Other) at = (at + 1) % kBuckets;
      buckets[at] = static_cast<Tag>(tag);
    }
  }
};

constexpr Table kTable;

bool Same(std::string_view name, TextView text) noexcept {
  if (name.size() != text.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (static_cast<char16_t>(name[i]) != text[i]) return false;
  return true;
}

}  // namespace

Tag TagOf(TextView lowerName) noexcept {
  // Fifteen is the length of selectedcontent, the longest name. The empty check also keeps Hash
  // from reading a character that is not there.
  if (lowerName.empty() || lowerName.size() > 15) return Tag::Other;
  for (std::size_t at = Hash(lowerName.data(), lowerName.size());; at = (at + 1) % kBuckets) {
    const Tag tag = kTable.buckets[at];
    // An empty bucket ends the probe, because a stored name would have been placed before the
    // first empty bucket on its path.
    if (tag == Tag::Other) return Tag::Other;
    if (Same(kNames[static_cast<std::size_t>(tag)], lowerName)) return tag;
  }
}

Text NameOf(Tag tag) {
  const std::string_view name = kNames[static_cast<std::size_t>(tag)];
  return Text(name.begin(), name.end());
}

}  // namespace pelmet::browser
