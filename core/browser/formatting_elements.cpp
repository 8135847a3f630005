/*
 * Keeps the list of active formatting elements as a vector of entries, each holding its node, a
 * hash of its tag and attributes, and how many markers come before it, so all entries between the
 * same two markers share one stretch number. Every change to the list goes through Count and
 * SetInList, which keep two things in step with the entries: a count table of entries per hash and
 * per tag in each stretch, and the caller's inList vector. Push reads the hash count before
 * scanning for three equal elements, LastAfterMarker reads the tag count before scanning, and
 * Equal confirms a hash match attribute by attribute.
 */
#include "browser/formatting_elements.hpp"

#include <algorithm>
#include <bit>
#include <functional>
#include <string_view>

namespace pelmet::browser {
namespace {

// The attribute hash relies only on std::hash of the text view, so equal texts always give equal
// hashes.
std::uint64_t HashText(TextView text) noexcept { return std::hash<TextView>{}(text); }

}  // namespace

// Linear probing from the key's home cell; an empty cell (count 0) ends the search, so a key never
// added reads as 0, and an empty table answers 0 without probing.
std::uint32_t FormattingElements::CountTable::Get(std::uint64_t key) const noexcept {
  if (cells_.empty()) return 0;
  const std::size_t mask = cells_.size() - 1;
  // The loop always ends: Add keeps the table at most half full, so every probe run meets an empty
  // cell.
  for (std::size_t at = Home(key);; at = (at + 1) & mask) {
    if (cells_[at].count == 0) return 0;
    if (cells_[at].key == key) return cells_[at].count;
  }
}

void FormattingElements::CountTable::Add(std::uint64_t key, int change) {
  // Grows before the table passes half full: at 16 cells with 8 used, (8+1)*2 = 18 > 16 doubles it
  // to 32. The first Add finds no cells at all, since (0+1)*2 > 0.
  if ((used_ + 1) * 2 > cells_.size()) Grow();
  const std::size_t mask = cells_.size() - 1;
  std::size_t at = Home(key);
  while (cells_[at].count != 0 && cells_[at].key != key) at = (at + 1) & mask;
  Cell& cell = cells_[at];
  if (cell.count == 0) {
    // A negative change for a key not present does nothing, so no cell holds a count below zero.
    if (change <= 0) return;
    cell.key = key;
    ++used_;
  }
  // The count goes through int so that -1 on a count of 1 gives 0 and empties the cell.
  cell.count = static_cast<std::uint32_t>(static_cast<int>(cell.count) + change);
  if (cell.count != 0) return;
  // Emptied: the cells after it that it kept from their homes move back.
  --used_;
  // Backward-shift deletion: tombstones are never left behind, so Get can keep stopping at the
  // first empty cell.
  for (std::size_t hole = at, next = (at + 1) & mask; cells_[next].count != 0; next = (next + 1) & mask) {
    const std::size_t home = Home(cells_[next].key);
    // The cell may fill the hole unless its home lies after the hole, up to it.
    const bool homeBetween = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
    if (homeBetween) continue;
    cells_[hole] = cells_[next];
    cells_[next] = Cell{};
    hole = next;
  }
}

void FormattingElements::CountTable::Grow() {
  std::vector<Cell> old = std::move(cells_);
  const std::size_t size = old.empty() ? 16 : old.size() * 2;
  cells_.assign(size, Cell{});
  // Home takes the top bits of the mixed key: with 16 cells the shift is 60, leaving 4 bits for 0
  // to 15.
  shift_ = 64 - static_cast<unsigned>(std::countr_zero(size));
  const std::size_t mask = size - 1;
  // Keys are unique, so reinsertion only needs to find an empty cell and never compares keys.
  for (const Cell& cell : old) {
    if (cell.count == 0) continue;
    std::size_t at = Home(cell.key);
    while (cells_[at].count != 0) at = (at + 1) & mask;
    cells_[at] = cell;
  }
}

// Equal elements always get equal prints, but equal prints can come from unequal elements, so a
// print match is always checked with Equal.
std::uint64_t FormattingElements::Fingerprint(NodeIndex element) const {
  const Node& node = document_[element];
  // The order of the attributes does not matter: each is hashed alone and
  // the hashes are added.
  std::uint64_t print = node.name * 0x9E3779B97F4A7C15ull ^ (static_cast<std::uint64_t>(node.ns) << 60);
  for (const AttributeView attribute : document_.Attributes(node))
    print += HashText(attribute.name) * 0x100000001B3ull ^ HashText(attribute.value);
  // The attribute count is added so that differing numbers of attributes change the print.
  return print + node.attributeCount;
}

bool FormattingElements::Equal(NodeIndex a, NodeIndex b) const {
  const Node& first = document_[a];
  const Node& second = document_[b];
  if (first.ns != second.ns || first.name != second.name || first.attributeCount != second.attributeCount)
    return false;
  const auto firstAttributes = document_.Attributes(first);
  const auto secondAttributes = document_.Attributes(second);
  // Names are assumed unique per element, so with equal counts a lookup of each first attribute in
  // the second suffices; up to 8 attributes the quadratic search is used.
  if (first.attributeCount <= 8) {
    for (const AttributeView attribute : firstAttributes) {
      const auto match = std::find_if(secondAttributes.begin(), secondAttributes.end(),
                                      [&](const AttributeView other) { return other.name == attribute.name; });
      if (match == secondAttributes.end() || (*match).value != attribute.value) return false;
    }
    return true;
  }
  // Many attributes: compare them sorted rather than each with each.
  const auto sorted = [](const auto& attributes) {
    std::vector<AttributeView> views(attributes.begin(), attributes.end());
    std::sort(views.begin(), views.end(), [](const AttributeView x, const AttributeView y) { return x.name < y.name; });
    return views;
  };
  const auto left = sorted(firstAttributes);
  const auto right = sorted(secondAttributes);
  // Both sides have the same count (checked above), so the sorted vectors line up index by index.
  for (std::size_t i = 0; i < left.size(); ++i)
    if (left[i].name != right[i].name || left[i].value != right[i].value) return false;
  return true;
}

FormattingElements::Entry FormattingElements::MakeEntry(NodeIndex element, std::uint32_t markers) const {
  // Markers get print 0 and are never hashed.
  return Entry{element, element == kNoNode ? 0 : Fingerprint(element), markers};
}

void FormattingElements::Count(const Entry& entry, int change) {
  if (entry.node == kNoNode) return;
  // Each element counts under two keys, its print and its tag, both within its own stretch;
  // markers are not counted.
  counts_.Add(PrintKey(entry.print, entry.markers), change);
  counts_.Add(TagKey(document_[entry.node].tag, entry.markers), change);
}

void FormattingElements::SetInList(NodeIndex node, bool in) {
  if (node == kNoNode) return;
  // inList grows on demand, new nodes defaulting to not in the list.
  if (node >= inList_.size()) inList_.resize(node + 1, 0);
  inList_[node] = in;
}

void FormattingElements::PushMarker() {
  // A marker stores the number of markers before it; markers_ then counts it too, so entries
  // pushed after it start a new stretch.
  entries_.push_back(Entry{kNoNode, 0, markers_});
  ++markers_;
}

void FormattingElements::Push(NodeIndex element) {
  Entry entry = MakeEntry(element, markers_);
  // Counting by print in the current stretch skips the scan on most pushes; a count of 3 or more
  // can include unequal elements with equal prints, in which case the scan may find fewer than
  // three and remove nothing.
  if (counts_.Get(PrintKey(entry.print, markers_)) >= 3) {
    // At most three equal elements are ever in a stretch, so the third
    // found from the end is the earliest.
    std::size_t equal = 0;
    // Scans backwards and stops at the last marker, so only the current stretch is searched.
    for (std::size_t i = entries_.size(); i-- > 0 && entries_[i].node != kNoNode;) {
      if (entries_[i].print != entry.print || !Equal(entries_[i].node, element)) continue;
      if (++equal == 3) {
        Count(entries_[i], -1);
        SetInList(entries_[i].node, false);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
  }
  Count(entry, +1);
  SetInList(element, true);
  entries_.push_back(entry);
}

std::size_t FormattingElements::IndexOf(NodeIndex element) const noexcept {
  // inList answers membership without a scan; the backward scan then finds the latest entry for
  // the node.
  if (!Contains(element)) return entries_.size();
  for (std::size_t i = entries_.size(); i-- > 0;)
    if (entries_[i].node == element) return i;
  return entries_.size();
}

void FormattingElements::Remove(NodeIndex element) {
  const std::size_t index = IndexOf(element);
  if (index == entries_.size()) return;
  Count(entries_[index], -1);
  SetInList(element, false);
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
}

void FormattingElements::ReplaceAt(std::size_t index, NodeIndex element) {
  Entry& entry = entries_[index];
  Count(entry, -1);
  SetInList(entry.node, false);
  // The replacement keeps the old entry's stretch number; a marker at index is neither uncounted
  // nor removed from inList, since Count and SetInList ignore kNoNode.
  entry = MakeEntry(element, entry.markers);
  Count(entry, +1);
  SetInList(element, true);
}

void FormattingElements::InsertAt(std::size_t index, NodeIndex element) {
  std::uint32_t markers = 0;
  // The stretch number comes from the entry before the slot: a marker there means one more marker
  // lies before the new element. At index 0 it is 0.
  if (index > 0) markers = entries_[index - 1].markers + (entries_[index - 1].node == kNoNode ? 1 : 0);
  const Entry entry = MakeEntry(element, markers);
  Count(entry, +1);
  SetInList(element, true);
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(index), entry);
}

void FormattingElements::ClearToLastMarker() {
  while (!entries_.empty()) {
    const Entry entry = entries_.back();
    entries_.pop_back();
    if (entry.node == kNoNode) {
      // Entries after the popped marker are already uncounted; the counts of the earlier stretches
      // are untouched, so the previous stretch's counts still hold.
      --markers_;
      return;
    }
    Count(entry, -1);
    SetInList(entry.node, false);
  }
}

NodeIndex FormattingElements::LastAfterMarker(Tag tag) const noexcept {
  // The tag count ignores namespace, so a nonzero count still needs the scan to find an HTML
  // element.
  if (counts_.Get(TagKey(tag, markers_)) == 0) return kNoNode;
  for (std::size_t i = entries_.size(); i-- > 0 && entries_[i].node != kNoNode;) {
    const Node& node = document_[entries_[i].node];
    if (node.ns == Namespace::Html && node.tag == tag) return entries_[i].node;
  }
  return kNoNode;
}

}  // namespace pelmet::browser
