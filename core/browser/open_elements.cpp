/*
 * Keeps the stack of open elements as a doubly linked list of entries in a reusable slot pool, and
 * threads each entry into one name chain and one chain per kind bit; the head of each chain is its
 * topmost member. Push, InsertAbove and Remove keep the stack links, the order keys, the chains
 * and the shared node-to-slot table in step. This keeps lookups by node, by name or by kind
 * current after each call. KindsOf gives the kind bits that callers pass in. Keys start kKeyStep
 * apart and are renumbered from the bottom when a gap between neighbours closes.
 */
#include "browser/open_elements.hpp"

namespace pelmet::browser {
namespace {

// Keys of pushed entries are this far apart, so that an entry put in
// between two finds room many times over before the keys are renumbered.
constexpr std::uint64_t kKeyStep = std::uint64_t{1} << 24;

constexpr KindSet kScope = KindBit(Kind::ScopeBoundary);
// Most special elements carry both special bits; address, div and p carry only Special (see
// HtmlKinds).
constexpr KindSet kSpecial = KindBit(Kind::Special) | KindBit(Kind::SpecialButNotAdp);
constexpr KindSet kMode = KindBit(Kind::InsertionModeElement);

// Kind bits for an HTML tag. Tags not listed, span or Tag::Other among them, get none here, and
// KindsOf still adds HtmlElement.
KindSet HtmlKinds(Tag tag) noexcept {
  switch (tag) {
    case Tag::Html:
      return kScope | kSpecial | kMode;
    case Tag::Caption:
    case Tag::Table:
    case Tag::Td:
    case Tag::Th:
    case Tag::Template:
      return kScope | kSpecial | kMode;
    case Tag::Applet:
    case Tag::Marquee:
    case Tag::Object:
    case Tag::Select:
      return kScope | kSpecial;
    case Tag::Body:
    case Tag::Colgroup:
    case Tag::Frameset:
    case Tag::Head:
    case Tag::Tbody:
    case Tag::Tfoot:
    case Tag::Thead:
    case Tag::Tr:
      return kSpecial | kMode;
    case Tag::Address:
    case Tag::Div:
    case Tag::P:
      // Special without SpecialButNotAdp, so the SpecialButNotAdp chain skips these three.
      return KindBit(Kind::Special);
    case Tag::Area: case Tag::Article: case Tag::Aside: case Tag::Base: case Tag::Basefont:
    case Tag::Bgsound: case Tag::Blockquote: case Tag::Br: case Tag::Button: case Tag::Center:
    case Tag::Col: case Tag::Dd: case Tag::Details: case Tag::Dir: case Tag::Dl: case Tag::Dt:
    case Tag::Embed: case Tag::Fieldset: case Tag::Figcaption: case Tag::Figure: case Tag::Footer:
    case Tag::Form: case Tag::Frame: case Tag::H1: case Tag::H2: case Tag::H3: case Tag::H4:
    case Tag::H5: case Tag::H6: case Tag::Header: case Tag::Hgroup: case Tag::Hr: case Tag::Iframe:
    case Tag::Img: case Tag::Input: case Tag::Keygen: case Tag::Li: case Tag::Link: case Tag::Listing:
    case Tag::Main: case Tag::Menu: case Tag::Meta: case Tag::Nav: case Tag::Noembed:
    case Tag::Noframes: case Tag::Noscript: case Tag::Ol: case Tag::Param: case Tag::Plaintext:
    case Tag::Pre: case Tag::Script: case Tag::Search: case Tag::Section: case Tag::Source:
    case Tag::Style: case Tag::Summary: case Tag::Textarea: case Tag::Title: case Tag::Track:
    case Tag::Ul: case Tag::Wbr: case Tag::Xmp:
      return kSpecial;
    default:
      return 0;
  }
}

}  // namespace

// Every HTML tag, Tag::Other included, gains the HtmlElement bit. The listed MathML and SVG
// elements are scope boundaries and special, and any other foreign element is of no kind.
KindSet KindsOf(Namespace ns, Tag tag) noexcept {
  switch (ns) {
    case Namespace::Html:
      return HtmlKinds(tag) | KindBit(Kind::HtmlElement);
    case Namespace::MathMl:
      switch (tag) {
        case Tag::Mi: case Tag::Mo: case Tag::Mn: case Tag::Ms: case Tag::Mtext: case Tag::AnnotationXml:
          return kScope | kSpecial;
        default:
          return 0;
      }
    case Namespace::Svg:
      return tag == Tag::ForeignObject || tag == Tag::Desc || tag == Tag::Title ? kScope | kSpecial : 0;
  }
  return 0;
}

// Takes a freed slot before growing entries_, and resets a reused entry so stale links and keys
// from its last element are gone. The shared node table grows with kNoSlot, so nodes never pushed
// read as off the stack. Stack and chain links are left for the caller to set.
Slot OpenElements::NewEntry(NodeIndex node, std::uint32_t name, Namespace ns, KindSet kinds) {
  Slot slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
    entries_[slot] = Entry{};
  } else {
    slot = static_cast<Slot>(entries_.size());
    entries_.emplace_back();
  }
  Entry& entry = entries_[slot];
  entry.node = node;
  entry.name = name;
  entry.ns = ns;
  entry.kinds = kinds;
  if (node >= slotOfNode_.size()) slotOfNode_.resize(node + 1, kNoSlot);
  slotOfNode_[node] = slot;
  ++size_;
  return slot;
}

// HTML and foreign elements keep separate head tables, because one name number may serve both; a
// table grows on the first use of a name.
Slot& OpenElements::HeadOfName(const Entry& entry) {
  std::vector<Slot>& heads = entry.ns == Namespace::Html ? htmlHeads_ : foreignHeads_;
  if (entry.name >= heads.size()) heads.resize(entry.name + 1, kNoSlot);
  return heads[entry.name];
}

void OpenElements::LinkInto(Slot slot, Slot& head, Link& (*chain)(Entry&, std::size_t), std::size_t which,
                            bool (*isMember)(const Entry&, const Entry&, std::size_t)) {
  // The entry's neighbours in a chain are the nearest members below and
  // above it. On top, the one below is the head. In the middle (the
  // adoption agency's new element) a walk down finds it; the caller leaves
  // a member close below.
  Entry& entry = entries_[slot];
  Slot down = kNoSlot;
  if (entry.above == kNoSlot) {
    down = head;
  } else {
    for (Slot at = entry.below; at != kNoSlot; at = entries_[at].below)
      if (isMember(entries_[at], entry, which)) {
        down = at;
        break;
      }
  }
  Slot up = kNoSlot;
  // The chain member just above the new entry is whatever sat above its lower neighbour. For
  // example, with p, div, p on the stack and a new p put above the div, the walk down finds the
  // lower p, and its up link gives the upper p.
  if (down != kNoSlot) {
    up = chain(entries_[down], which).up;
  } else if (entry.above != kNoSlot) {
    // No member below: the lowest member of the chain, if any, is above.
    for (Slot at = head; at != kNoSlot; at = chain(entries_[at], which).down) up = at;
  }
  chain(entry, which) = {down, up};
  if (down != kNoSlot) chain(entries_[down], which).up = slot;
  // With no member above, the new entry becomes the head, the chain's topmost member.
  if (up != kNoSlot)
    chain(entries_[up], which).down = slot;
  else
    head = slot;
}

// Name chain members share the name and the HTML-or-foreign split, matching the two head tables;
// then the entry joins one chain per kind bit it has.
void OpenElements::LinkChains(Slot slot) {
  LinkInto(
      slot, HeadOfName(entries_[slot]), [](Entry& entry, std::size_t) -> Link& { return entry.sameName; }, 0,
      [](const Entry& other, const Entry& entry, std::size_t) {
        return other.name == entry.name && (other.ns == Namespace::Html) == (entry.ns == Namespace::Html);
      });
  for (std::size_t kind = 0; kind < kKindCount; ++kind)
    if (entries_[slot].kinds & (1u << kind))
      LinkInto(
          slot, kindHeads_[kind], [](Entry& entry, std::size_t which) -> Link& { return entry.sameKind[which]; },
          kind, [](const Entry& other, const Entry&, std::size_t which) -> bool { return other.kinds & (1u << which); });
}

// Splices the entry out of each chain using only its own links; when it was a head, the head
// passes to its member below. Its kinds must still be the ones it was linked with.
void OpenElements::UnlinkChains(Slot slot) {
  Entry& entry = entries_[slot];
  const auto unlink = [&](Slot& head, Link& (*chain)(Entry&, std::size_t), std::size_t which) {
    const Link own = chain(entry, which);
    if (own.down != kNoSlot) chain(entries_[own.down], which).up = own.up;
    if (own.up != kNoSlot)
      chain(entries_[own.up], which).down = own.down;
    else
      head = own.down;
  };
  unlink(HeadOfName(entry), [](Entry& e, std::size_t) -> Link& { return e.sameName; }, 0);
  for (std::size_t kind = 0; kind < kKindCount; ++kind)
    if (entry.kinds & (1u << kind))
      unlink(kindHeads_[kind], [](Entry& e, std::size_t which) -> Link& { return e.sameKind[which]; }, kind);
}

// A reset entry has nothing above, so LinkInto takes its top path and reads the head directly
// instead of walking.
void OpenElements::Push(NodeIndex node, std::uint32_t name, Namespace ns, KindSet kinds) {
  const Slot slot = NewEntry(node, name, ns, kinds);
  Entry& entry = entries_[slot];
  entry.below = top_;
  // The new top's key is one step above the old top's, or kKeyStep on an empty stack.
  entry.key = top_ == kNoSlot ? kKeyStep : entries_[top_].key + kKeyStep;
  if (top_ != kNoSlot)
    entries_[top_].above = slot;
  else
    bottom_ = slot;
  top_ = slot;
  LinkChains(slot);
}

void OpenElements::Pop() { Remove(top_); }

// Chains are unlinked, then stack neighbours joined. The slot goes on the free list, and its node
// reads as off the stack.
void OpenElements::Remove(Slot slot) {
  UnlinkChains(slot);
  Entry& entry = entries_[slot];
  if (entry.below != kNoSlot)
    entries_[entry.below].above = entry.above;
  else
    bottom_ = entry.above;
  if (entry.above != kNoSlot)
    entries_[entry.above].below = entry.below;
  else
    top_ = entry.below;
  slotOfNode_[entry.node] = kNoSlot;
  entry.node = kNoNode;
  free_.push_back(slot);
  --size_;
}

// Above the top this is a plain push. Otherwise the key goes halfway between the neighbours: below
// at 3·2^24 and upper at 4·2^24 gives 3.5·2^24.
void OpenElements::InsertAbove(Slot below, NodeIndex node, std::uint32_t name, Namespace ns, KindSet kinds) {
  if (below == top_) {
    Push(node, name, ns, kinds);
    return;
  }
  Slot upper = entries_[below].above;
  // A gap under 2 leaves no whole number strictly between the keys. Repeated inserts into one gap
  // halve it, so this happens after about 24 of them.
  if (entries_[upper].key - entries_[below].key < 2) {
    Renumber();
  }
  const Slot slot = NewEntry(node, name, ns, kinds);
  Entry& entry = entries_[slot];
  upper = entries_[below].above;
  entry.key = entries_[below].key + (entries_[upper].key - entries_[below].key) / 2;
  entry.below = below;
  entry.above = upper;
  entries_[below].above = slot;
  entries_[upper].below = slot;
  // The stack links are set first, so LinkInto walks down from the entry to find its chain
  // neighbours.
  LinkChains(slot);
}

// Only the node changes: the entry keeps its place, key and chains, and the old node reads as off
// the stack.
void OpenElements::Replace(Slot slot, NodeIndex node) {
  slotOfNode_[entries_[slot].node] = kNoSlot;
  entries_[slot].node = node;
  if (node >= slotOfNode_.size()) slotOfNode_.resize(node + 1, kNoSlot);
  slotOfNode_[node] = slot;
}

// Keys from the bottom become kKeyStep, 2·kKeyStep and so on, strictly increasing towards the top
// as AtOrAbove requires.
void OpenElements::Renumber() {
  std::uint64_t key = 0;
  for (Slot at = bottom_; at != kNoSlot; at = entries_[at].above) entries_[at].key = key += kKeyStep;
}

}  // namespace pelmet::browser
