// The HTML standard's stack of open elements (13.2.4.2), built so that every
// question the tree rules ask of it takes constant time whatever its depth:
// "is there a p element in button scope", "the topmost special element",
// "the last table". Each entry belongs to the chain of its tag name and to
// the chains of the element kinds the questions name; the topmost entry of
// a chain answers them. Entries are linked, not indexed, so that the
// adoption agency can take one out of the middle or put one in without
// moving the rest; each has an order key that increases towards the top.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "browser/document.hpp"

namespace pelmet::browser {

using Slot = std::uint32_t;
inline constexpr Slot kNoSlot = std::numeric_limits<Slot>::max();

// The kinds of element the tree rules look for in the stack.
enum class Kind : std::uint8_t {
  ScopeBoundary,         // ends "in scope": applet, caption, html, table, td, th, ...
  Special,               // the standard's special category
  SpecialButNotAdp,      // special other than address, div and p (the li and dd walks)
  HtmlElement,           // any element in the HTML namespace
  InsertionModeElement,  // what "reset the insertion mode" looks for: td, tr, table, body, ...
};
inline constexpr std::size_t kKindCount = 5;
using KindSet = std::uint8_t;
constexpr KindSet KindBit(Kind kind) noexcept { return static_cast<KindSet>(1u << static_cast<unsigned>(kind)); }

// Which kinds an element of `ns` and `tag` is of.
KindSet KindsOf(Namespace ns, Tag tag) noexcept;

class OpenElements {
 public:
  // `slotOfNode[node]` is kept as the slot of each element on the stack
  // (kNoSlot for any other node); the builder sizes it to its nodes.
  explicit OpenElements(std::vector<Slot>& slotOfNode) : slotOfNode_(slotOfNode) {}

  bool Empty() const noexcept { return top_ == kNoSlot; }
  std::size_t Size() const noexcept { return size_; }
  Slot Top() const noexcept { return top_; }
  Slot Bottom() const noexcept { return bottom_; }
  // Towards the bottom (the standard's "above") and towards the top.
  Slot Below(Slot slot) const noexcept { return entries_[slot].below; }
  Slot Above(Slot slot) const noexcept { return entries_[slot].above; }

  NodeIndex NodeAt(Slot slot) const noexcept { return entries_[slot].node; }
  // An element's name as a number: its Tag, or a number beyond the Tags
  // the builder gave the name.
  std::uint32_t NameOf(Slot slot) const noexcept { return entries_[slot].name; }
  Namespace NamespaceOf(Slot slot) const noexcept { return entries_[slot].ns; }
  bool IsHtml(Slot slot, Tag tag) const noexcept {
    return entries_[slot].ns == Namespace::Html && entries_[slot].name == static_cast<std::uint32_t>(tag);
  }
  bool IsOf(Slot slot, Kind kind) const noexcept { return entries_[slot].kinds & KindBit(kind); }
  // Whether `a` is at or above (nearer the top than) `b`.
  bool AtOrAbove(Slot a, Slot b) const noexcept { return entries_[a].key >= entries_[b].key; }

  NodeIndex CurrentNode() const noexcept { return top_ == kNoSlot ? kNoNode : entries_[top_].node; }
  bool Contains(NodeIndex node) const noexcept { return SlotOf(node) != kNoSlot; }
  Slot SlotOf(NodeIndex node) const noexcept { return node < slotOfNode_.size() ? slotOfNode_[node] : kNoSlot; }

  // The topmost HTML element named `name`, the topmost foreign element whose
  // lower-cased name is `name`, and the topmost element of a kind; kNoSlot
  // when there is none.
  Slot TopmostHtml(std::uint32_t name) const noexcept { return name < htmlHeads_.size() ? htmlHeads_[name] : kNoSlot; }
  Slot TopmostHtml(Tag tag) const noexcept { return TopmostHtml(static_cast<std::uint32_t>(tag)); }
  Slot TopmostForeign(std::uint32_t name) const noexcept {
    return name < foreignHeads_.size() ? foreignHeads_[name] : kNoSlot;
  }
  Slot TopmostOf(Kind kind) const noexcept { return kindHeads_[static_cast<std::size_t>(kind)]; }
  // The nearer the top of two slots, either of which may be kNoSlot.
  Slot Higher(Slot a, Slot b) const noexcept {
    if (a == kNoSlot) return b;
    if (b == kNoSlot) return a;
    return AtOrAbove(a, b) ? a : b;
  }

  void Push(NodeIndex node, std::uint32_t name, Namespace ns, KindSet kinds);
  void Pop();
  void Remove(Slot slot);
  // Puts `node` on the stack immediately above (nearer the top than) `below`.
  void InsertAbove(Slot below, NodeIndex node, std::uint32_t name, Namespace ns, KindSet kinds);
  // Puts `node` in the place of the element at `slot` (same name and kinds).
  void Replace(Slot slot, NodeIndex node);

 private:
  struct Link {
    Slot down = kNoSlot;
    Slot up = kNoSlot;
  };
  struct Entry {
    NodeIndex node = kNoNode;
    std::uint32_t name = 0;
    Namespace ns = Namespace::Html;
    KindSet kinds = 0;
    std::uint64_t key = 0;
    Slot below = kNoSlot;
    Slot above = kNoSlot;
    Link sameName;  // the chain of elements of the same namespace kind and name
    std::array<Link, kKindCount> sameKind;
  };

  Slot NewEntry(NodeIndex node, std::uint32_t name, Namespace ns, KindSet kinds);
  Slot& HeadOfName(const Entry& entry);
  // Links `slot` into its chains, given its stack neighbours are set.
  void LinkChains(Slot slot);
  void LinkInto(Slot slot, Slot& head, Link& (*chain)(Entry&, std::size_t), std::size_t which,
                bool (*isMember)(const Entry&, const Entry&, std::size_t));
  void UnlinkChains(Slot slot);
  void Renumber();

  std::vector<Slot>& slotOfNode_;
  std::vector<Entry> entries_;
  std::vector<Slot> free_;
  Slot top_ = kNoSlot;
  Slot bottom_ = kNoSlot;
  std::size_t size_ = 0;
  std::vector<Slot> htmlHeads_;
  std::vector<Slot> foreignHeads_;
  std::array<Slot, kKindCount> kindHeads_{kNoSlot, kNoSlot, kNoSlot, kNoSlot, kNoSlot};
};

}  // namespace pelmet::browser
