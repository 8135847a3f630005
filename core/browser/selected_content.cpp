// Customizable select: when the parser pops an option element that is its
// select's selected option, the option's content is cloned into the
// select's selectedcontent element (the HTML standard's "maybe clone an
// option into selectedcontent"). The clones are elements like any other to
// whoever reads the tree, form controls among them.
#include "browser/tree_builder.hpp"
#include "text/ascii.hpp"

namespace pelmet::browser {
namespace {

// A select's display size: its size attribute as a non-negative integer,
// else 4 with multiple and 1 without.
unsigned DisplaySize(std::optional<TextView> size, bool multiple) {
  const unsigned otherwise = multiple ? 4 : 1;
  if (!size) return otherwise;
  TextView digits = *size;
  while (!digits.empty() && IsHtmlSpace(digits.front())) digits.remove_prefix(1);
  if (!digits.empty() && digits.front() == u'+') digits.remove_prefix(1);
  unsigned value = 0;
  std::size_t count = 0;
  for (; count < digits.size() && digits[count] >= u'0' && digits[count] <= u'9'; ++count)
    value = value > 100000 ? value : value * 10 + (digits[count] - u'0');
  return count == 0 || value == 0 ? otherwise : value;
}

}  // namespace

void TreeBuilder::NoteInserted(NodeIndex element, NodeIndex parent) {
  NodeInfo& info = info_[element];
  const NodeInfo& from = info_[parent];
  const Node& node = nodes_[element];
  const bool html = node.ns == Namespace::Html;
  info.selects = from.selects;
  info.selectAncestor = from.selectAncestor;
  info.inOption = from.inOption || node.Is(Tag::Option);
  // The option rules' nearest ancestor select, as its descendants see it:
  // datalist, hr and option elements hide it, and so do two optgroups.
  info.nearestSelect = from.nearestSelect;
  info.optgroups = from.optgroups;
  if (!html) return;
  switch (node.tag) {
    case Tag::Select: {
      info.nearestSelect = info.selectAncestor = static_cast<std::uint32_t>(selects_.size());
      info.optgroups = 0;
      info.selects = static_cast<std::uint8_t>(from.selects < 2 ? from.selects + 1 : 2);
      SelectState& state = selects_.emplace_back();
      state.multiple = document_.AttributeValue(node, u"multiple").has_value();
      state.dropDown = !state.multiple && DisplaySize(document_.AttributeValue(node, u"size"), state.multiple) == 1;
      return;
    }
    case Tag::Optgroup:
      if (++info.optgroups > 1) info.nearestSelect = kNoSelect;
      return;
    case Tag::Datalist: case Tag::Hr:
      info.nearestSelect = kNoSelect;
      return;
    case Tag::Option:
      info.nearestSelect = kNoSelect;
      break;
    case Tag::Selectedcontent: {
      // Enabled only in a single select, and not inside an option.
      if (from.inOption || from.selects != 1) return;
      SelectState& state = selects_[from.selectAncestor];
      if (!state.multiple && state.selectedContent == kNoNode) state.selectedContent = element;
      return;
    }
    default:
      return;
  }
  // An option inserted into a select: its selectedness.
  if (from.nearestSelect == kNoSelect) return;
  SelectState& state = selects_[from.nearestSelect];
  if (state.multiple) return;
  const bool disabled = document_.AttributeValue(node, u"disabled").has_value() ||
                        (nodes_[parent].Is(Tag::Optgroup) && document_.AttributeValue(nodes_[parent], u"disabled"));
  if (document_.AttributeValue(node, u"selected"))
    state.selected = element;  // the last selected option wins
  else if (state.selected == kNoNode && state.dropDown && !disabled)
    state.selected = element;  // a drop-down box shows its first option
}

void TreeBuilder::OptionPopped(NodeIndex option) {
  const NodeIndex parent = nodes_[option].parent;
  if (parent == kNoNode) return;
  const std::uint32_t select = info_[parent].nearestSelect;
  if (select == kNoSelect) return;
  const SelectState& state = selects_[select];
  if (state.multiple || state.selected != option || state.selectedContent == kNoNode) return;
  const NodeIndex target = state.selectedContent;
  while (nodes_[target].firstChild != kNoNode) {
    Detach(nodes_[target].firstChild);
    detached_ = true;
  }
  std::vector<NodeIndex> children;
  for (NodeIndex child = nodes_[option].firstChild; child != kNoNode; child = nodes_[child].nextSibling)
    children.push_back(child);
  for (const NodeIndex child : children) AppendChild(target, CloneSubtree(child));
}

NodeIndex TreeBuilder::CloneSubtree(NodeIndex original) {
  // Each clone is made before its children, which are appended in order.
  const auto cloneOne = [&](NodeIndex from) {
    const NodeIndex copy = NewNode(nodes_[from].kind);
    Node& node = nodes_[copy];
    const Node& source = nodes_[from];
    node.ns = source.ns;
    node.tag = source.tag;
    node.name = source.name;
    // Shared: the attributes of an element in an option never change.
    node.firstAttribute = source.firstAttribute;
    node.attributeCount = source.attributeCount;
    // Copied: more text may be added to either node.
    if (source.data != kNoText) {
      Text& copied = document_.MutableData(node);
      copied = document_.Data(source);
    }
    node.position = source.position;
    info_[copy].name = info_[from].name;
    info_[copy].root = info_[from].root;
    if (KeepsFormTextOnly() && (node.kind == NodeKind::Text || node.kind == NodeKind::Comment))
      keptText_.push_back(copy);
    return copy;
  };
  const NodeIndex top = cloneOne(original);
  std::vector<std::pair<NodeIndex, NodeIndex>> pending{{original, top}};
  while (!pending.empty()) {
    const auto [from, to] = pending.back();
    pending.pop_back();
    if (nodes_[from].templateContents != kNoNode) {
      const NodeIndex contents = cloneOne(nodes_[from].templateContents);
      info_[contents].root = contents;
      nodes_[to].templateContents = contents;
      pending.emplace_back(nodes_[from].templateContents, contents);
    }
    for (NodeIndex child = nodes_[from].firstChild; child != kNoNode; child = nodes_[child].nextSibling) {
      const NodeIndex copy = cloneOne(child);
      AppendChild(to, copy);
      pending.emplace_back(child, copy);
    }
  }
  return top;
}

}  // namespace pelmet::browser
