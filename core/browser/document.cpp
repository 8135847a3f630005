// What a document holds beside its nodes: their names, attributes and texts.
#include "browser/document.hpp"

namespace pelmet::browser {

Document::Document() {
  names_.reserve(kTagCount);
  for (std::size_t tag = 0; tag < kTagCount; ++tag) names_.emplace_back(NameOf(static_cast<Tag>(tag)));
}

const Text* Document::AttributeValue(const Node& node, TextView name) const noexcept {
  for (const Attribute& attribute : Attributes(node))
    if (attribute.name == name) return &attribute.value;
  return nullptr;
}

const Text& Document::Data(const Node& node) const noexcept {
  static const Text kNone;
  return node.data == kNoText ? kNone : texts_[node.data];
}

std::uint32_t Document::NameNumber(TextView name, Tag tag) {
  if (tag != Tag::Other && name == names_[static_cast<std::size_t>(tag)]) return static_cast<std::uint32_t>(tag);
  const auto [at, added] = otherNames_.try_emplace(Text(name), static_cast<std::uint32_t>(names_.size()));
  if (added) names_.emplace_back(name);
  return at->second;
}

void Document::SetAttributes(Node& node, std::vector<Attribute>& attributes) {
  node.firstAttribute = static_cast<std::uint32_t>(attributes_.size());
  node.attributeCount = static_cast<std::uint32_t>(attributes.size());
  for (Attribute& attribute : attributes) attributes_.push_back(std::move(attribute));
}

void Document::AddAttribute(Node& node, Attribute attribute) {
  if (node.firstAttribute + node.attributeCount != attributes_.size()) {
    const auto first = static_cast<std::uint32_t>(attributes_.size());
    for (std::uint32_t i = 0; i < node.attributeCount; ++i) attributes_.push_back(attributes_[node.firstAttribute + i]);
    node.firstAttribute = first;
  }
  attributes_.push_back(std::move(attribute));
  ++node.attributeCount;
}

Text& Document::MutableData(Node& node) {
  if (node.data == kNoText) {
    node.data = static_cast<std::uint32_t>(texts_.size());
    texts_.emplace_back();
  }
  return texts_[node.data];
}

}  // namespace pelmet::browser
