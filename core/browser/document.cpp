// What a document holds beside its nodes: their names, attributes and texts.
#include "browser/document.hpp"

namespace pelmet::browser {

Document::Document() {
  // Name numbers 0 to kTagCount-1 are the tags' own names in Tag order, so NameNumber can give a
  // tag's number without a map lookup; other names are numbered from kTagCount on.
  names_.reserve(kTagCount);
  for (std::size_t tag = 0; tag < kTagCount; ++tag) names_.emplace_back(NameOf(static_cast<Tag>(tag)));
}

std::optional<TextView> Document::AttributeValue(const Node& node, TextView name) const noexcept {
  for (const AttributeView attribute : Attributes(node))
    if (attribute.name == name) return attribute.value;
  return std::nullopt;
}

const Text& Document::Data(const Node& node) const noexcept {
  static const Text kNone;
  // One static empty text answers for every node without data, with no allocation.
  return node.data == kNoText ? kNone : texts_[node.data];
}

std::uint32_t Document::NameNumber(TextView name, Tag tag) {
  // Tag::Other, or a tag whose given name differs from NameOf(tag), goes to otherNames_; the first
  // sighting appends the name to names_, so each distinct name gets one number.
  if (tag != Tag::Other && name == names_[static_cast<std::size_t>(tag)]) return static_cast<std::uint32_t>(tag);
  const auto [at, added] = otherNames_.try_emplace(Text(name), static_cast<std::uint32_t>(names_.size()));
  if (added) names_.emplace_back(name);
  return at->second;
}

std::uint32_t Document::KeepAttributeText(TextView text) {
  // Places are 32-bit numbers: a page that would need more is refused.
  if (text.size() > std::numeric_limits<std::uint32_t>::max() - attributeText_.size()) throw DocumentTooLarge();
  const auto start = static_cast<std::uint32_t>(attributeText_.size());
  attributeText_.append(text);
  return start;
}

void Document::SetAttributes(Node& node, std::span<const Attribute> attributes, bool formRulesOnly) {
  // A node's range starts at the end of all attributes so far and is contiguous; attributes
  // skipped under formRulesOnly take no room and are not counted.
  node.firstAttribute = static_cast<std::uint32_t>(attributes_.size());
  node.attributeCount = 0;
  for (const Attribute& attribute : attributes) {
    if (formRulesOnly && !IsReadByFormRules(attribute.name)) continue;
    ++node.attributeCount;
    const std::uint32_t name = KeepAttributeText(attribute.name);
    const std::uint32_t value = KeepAttributeText(attribute.value);
    attributes_.push_back({name, static_cast<std::uint32_t>(attribute.name.size()), value,
                           static_cast<std::uint32_t>(attribute.value.size())});
  }
}

void Document::AddAttribute(NodeIndex index, const Attribute& attribute) {
  Node& node = nodes_[index];
  // A range that grows is moved to the end with as much room again behind
  // it, so that a page adding attributes to its body tag after tag keeps
  // linear time and memory.
  std::uint32_t& capacity = grownRooms_.try_emplace(index, node.attributeCount).first->second;
  // The first call records the current count as the room, so the range is always moved then: from
  // 0 attributes the room becomes 1, then 3, then 7. The old range is left unused where it was.
  if (node.attributeCount == capacity) {
    capacity = 2 * node.attributeCount + 1;
    const auto first = static_cast<std::uint32_t>(attributes_.size());
    for (std::uint32_t i = 0; i < node.attributeCount; ++i) attributes_.push_back(attributes_[node.firstAttribute + i]);
    // The rest of the room is filled with default slots for later additions; ranges made
    // afterwards start behind it.
    attributes_.resize(first + capacity);
    node.firstAttribute = first;
  }
  const std::uint32_t name = KeepAttributeText(attribute.name);
  const std::uint32_t value = KeepAttributeText(attribute.value);
  attributes_[node.firstAttribute + node.attributeCount] = {name, static_cast<std::uint32_t>(attribute.name.size()),
                                                            value, static_cast<std::uint32_t>(attribute.value.size())};
  ++node.attributeCount;
}

Text& Document::MutableData(Node& node) {
  // A text slot is made on first use only; nodes never written keep kNoText and cost no slot.
  if (node.data == kNoText) {
    node.data = static_cast<std::uint32_t>(texts_.size());
    texts_.emplace_back();
  }
  return texts_[node.data];
}

}  // namespace pelmet::browser
