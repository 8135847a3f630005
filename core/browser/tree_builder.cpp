#include "browser/tree_builder.hpp"

#include <stdexcept>

#include "text/ascii.hpp"

namespace pelmet::browser {
namespace {

// A tree of more nodes than this per unit of page text plus this many comes
// only from markup built to multiply formatting elements (the standard
// recreates them for every run of text they were closed before); reading
// stops there instead of filling the memory.
constexpr std::size_t kSpareNodes = 1 << 16;

bool IsFormAssociated(Tag tag) noexcept {
  switch (tag) {
    case Tag::Button: case Tag::Fieldset: case Tag::Input: case Tag::Object: case Tag::Output:
    case Tag::Select: case Tag::Textarea: case Tag::Img:
      return true;
    default:
      return false;
  }
}

}  // namespace

TreeBuilder::TreeBuilder(TextView page, Keep keep)
    : page_(page),
      keep_(keep),
      tokenizer_(page),
      nodes_(document_.MutableNodes()),
      open_(slotOfNode_),
      formatting_(document_, inFormattingList_) {
  // Elements come about one in 30 to 40 units of a typical page. Room never
  // used is never touched, while growing moves every node.
  nodes_.reserve(page.size() / 24 + 16);
  info_.reserve(page.size() / 24 + 16);
  document_.Reserve(page.size() / 24 + 16, page.size() / 2 + 16, page.size() / 64 + 16);
}

Document TreeBuilder::Run() {
  const NodeIndex root = NewNode(NodeKind::Document);
  info_[root].root = root;
  while (!done_) {
    tokenizer_.Next(token_);
    tag_ = token_.kind == TokenKind::StartTag || token_.kind == TokenKind::EndTag ? TagOf(token_.name) : Tag::Other;
    if (token_.kind == TokenKind::Characters) {
      text_ = token_.data;
      if (skipNewline_ && !text_.empty() && text_.front() == u'\n') text_.remove_prefix(1);
      skipNewline_ = false;
      if (text_.empty()) continue;
    } else {
      skipNewline_ = false;
    }
    Dispatch();
    UpdateTokenizer();
    if (!closed_.empty()) PruneClosed();
  }
  FinishTree();
  return std::move(document_);
}

// --- The dispatcher.

bool TreeBuilder::InForeignContent() const {
  if (open_.Empty() || token_.kind == TokenKind::EndOfFile) return false;
  const Slot top = open_.Top();
  const Namespace ns = open_.NamespaceOf(top);
  if (ns == Namespace::Html) return false;
  const NodeIndex node = open_.NodeAt(top);
  const Tag tag = nodes_[node].tag;
  const bool startTag = token_.kind == TokenKind::StartTag;
  const bool characters = token_.kind == TokenKind::Characters;
  if (ns == Namespace::MathMl &&
      (tag == Tag::Mi || tag == Tag::Mo || tag == Tag::Mn || tag == Tag::Ms || tag == Tag::Mtext)) {
    if (startTag && tag_ != Tag::Mglyph && tag_ != Tag::Malignmark) return false;
    if (characters) return false;
  }
  if (ns == Namespace::MathMl && tag == Tag::AnnotationXml && startTag && tag_ == Tag::Svg) return false;
  if (info_[node].htmlIntegrationPoint && (startTag || characters)) return false;
  return true;
}

void TreeBuilder::Dispatch() {
  if (InForeignContent()) {
    ForeignContent();
    return;
  }
  Process(mode_);
}

void TreeBuilder::Process(Mode mode) {
  if (Handle(mode)) return;
  while (!Handle(mode_)) {
  }
}

bool TreeBuilder::Handle(Mode mode) {
  switch (mode) {
    case Mode::Initial: return InitialMode();
    case Mode::BeforeHtml: return BeforeHtmlMode();
    case Mode::BeforeHead: return BeforeHeadMode();
    case Mode::InHead: return InHeadMode();
    case Mode::InHeadNoscript: return InHeadNoscriptMode();
    case Mode::AfterHead: return AfterHeadMode();
    case Mode::InBody: return InBodyMode();
    case Mode::Text: return TextMode();
    case Mode::InTable: return InTableMode();
    case Mode::InTableText: return InTableTextMode();
    case Mode::InCaption: return InCaptionMode();
    case Mode::InColumnGroup: return InColumnGroupMode();
    case Mode::InTableBody: return InTableBodyMode();
    case Mode::InRow: return InRowMode();
    case Mode::InCell: return InCellMode();
    case Mode::InTemplate: return InTemplateMode();
    case Mode::AfterBody: return AfterBodyMode();
    case Mode::InFrameset: return InFramesetMode();
    case Mode::AfterFrameset: return AfterFramesetMode();
    case Mode::AfterAfterBody: return AfterAfterBodyMode();
    case Mode::AfterAfterFrameset: return AfterAfterFramesetMode();
  }
  return true;
}

void TreeBuilder::UpdateTokenizer() {
  // CDATA sections are read only where the adjusted current node is foreign.
  const bool allowed = !open_.Empty() && open_.NamespaceOf(open_.Top()) != Namespace::Html;
  if (allowed != cdataAllowed_) {
    cdataAllowed_ = allowed;
    tokenizer_.SetCdataAllowed(allowed);
  }
}

// --- Nodes.

NodeIndex TreeBuilder::NewNode(NodeKind kind) {
  // Dropped nodes count: a page is refused whatever is kept of it.
  if (created_ >= page_.size() + kSpareNodes) throw DocumentTooLarge();
  ++created_;
  if (!freeNodes_.empty()) {
    const NodeIndex index = freeNodes_.back();
    freeNodes_.pop_back();
    nodes_[index] = Node{};
    nodes_[index].kind = kind;
    info_[index] = NodeInfo{};
    return index;
  }
  const auto index = static_cast<NodeIndex>(nodes_.size());
  nodes_.emplace_back().kind = kind;
  info_.emplace_back();
  return index;
}

std::uint32_t TreeBuilder::NameNumber(TextView lowerName, Tag tag) {
  if (tag != Tag::Other) return static_cast<std::uint32_t>(tag);
  const auto [at, added] =
      otherNames_.try_emplace(Text(lowerName), static_cast<std::uint32_t>(kTagCount + otherNames_.size()));
  return at->second;
}

void TreeBuilder::AppendChild(NodeIndex parent, NodeIndex node) {
  Node& child = nodes_[node];
  Node& into = nodes_[parent];
  child.parent = parent;
  child.previousSibling = into.lastChild;
  child.nextSibling = kNoNode;
  if (into.lastChild != kNoNode)
    nodes_[into.lastChild].nextSibling = node;
  else
    into.firstChild = node;
  into.lastChild = node;
}

void TreeBuilder::InsertAt(Place place, NodeIndex node) {
  // What a node inherits from where it is first inserted stays with it when
  // the adoption agency moves it: a move never takes a node into an option
  // or textarea element it was not in, nor into another tree.
  const bool moving = nodes_[node].parent != kNoNode || info_[node].root != kNoNode;
  if (nodes_[node].parent != kNoNode) Detach(node);
  if (place.before == kNoNode) {
    AppendChild(place.parent, node);
  } else {
    Node& child = nodes_[node];
    Node& next = nodes_[place.before];
    child.parent = place.parent;
    child.nextSibling = place.before;
    child.previousSibling = next.previousSibling;
    if (next.previousSibling != kNoNode)
      nodes_[next.previousSibling].nextSibling = node;
    else
      nodes_[place.parent].firstChild = node;
    next.previousSibling = node;
  }
  if (!moving) Inherit(node, place.parent);
}

void TreeBuilder::Inherit(NodeIndex node, NodeIndex parent) {
  NodeInfo& info = info_[node];
  const NodeInfo& from = info_[parent];
  info.root = from.root;
  if (nodes_[node].kind == NodeKind::Element) {
    info.keepsText = from.keepsText || nodes_[node].Is(Tag::Option) || nodes_[node].Is(Tag::Textarea);
    NoteInserted(node, parent);
  }
}

void TreeBuilder::Detach(NodeIndex node) {
  Node& child = nodes_[node];
  if (child.parent == kNoNode) return;
  Node& parent = nodes_[child.parent];
  if (child.previousSibling != kNoNode)
    nodes_[child.previousSibling].nextSibling = child.nextSibling;
  else
    parent.firstChild = child.nextSibling;
  if (child.nextSibling != kNoNode)
    nodes_[child.nextSibling].previousSibling = child.previousSibling;
  else
    parent.lastChild = child.previousSibling;
  child.parent = child.previousSibling = child.nextSibling = kNoNode;
}

Place TreeBuilder::AppropriatePlace(NodeIndex overrideTarget) const {
  const NodeIndex target = overrideTarget != kNoNode ? overrideTarget : open_.CurrentNode();
  Place place{target, kNoNode};
  const Node& node = nodes_[target];
  if (fosterParenting_ && node.ns == Namespace::Html &&
      (node.tag == Tag::Table || node.tag == Tag::Tbody || node.tag == Tag::Tfoot || node.tag == Tag::Thead ||
       node.tag == Tag::Tr)) {
    const Slot lastTemplate = open_.TopmostHtml(Tag::Template);
    const Slot lastTable = open_.TopmostHtml(Tag::Table);
    if (lastTemplate != kNoSlot && (lastTable == kNoSlot || open_.AtOrAbove(lastTemplate, lastTable))) {
      place = {open_.NodeAt(lastTemplate), kNoNode};
    } else if (lastTable == kNoSlot) {
      place = {open_.NodeAt(open_.Bottom()), kNoNode};
    } else if (const NodeIndex table = open_.NodeAt(lastTable); nodes_[table].parent != kNoNode) {
      place = {nodes_[table].parent, table};
    } else {
      place = {open_.NodeAt(open_.Below(lastTable)), kNoNode};
    }
  }
  if (nodes_[place.parent].Is(Tag::Template)) place = {nodes_[place.parent].templateContents, kNoNode};
  return place;
}

NodeIndex TreeBuilder::CreateElement(Namespace ns, Tag tag, std::uint32_t name, std::uint32_t number,
                                     std::span<const Attribute> attributes, std::size_t position,
                                     NodeIndex intendedParent, bool formRuleAttributesOnly) {
  const NodeIndex element = NewNode(NodeKind::Element);
  Node& node = nodes_[element];
  node.ns = ns;
  node.tag = tag;
  node.name = name;
  document_.SetAttributes(node, attributes, formRuleAttributesOnly);
  node.position = position;
  NodeInfo& info = info_[element];
  info.name = number;
  if (ns == Namespace::Html) {
    // The form element pointer associates form-associated elements the
    // parser creates, but not inside a template, nor a listed element that
    // names its form, nor across trees.
    if (IsFormAssociated(tag) && form_ != kNoNode && !TemplateOnStack() &&
        (tag == Tag::Img || !document_.AttributeValue(node, u"form")) &&
        info_[intendedParent].root == info_[form_].root)
      node.parserForm = form_;
    if (tag == Tag::Template) {
      const NodeIndex contents = NewNode(NodeKind::TemplateContents);
      nodes_[element].templateContents = contents;
      info_[contents].root = contents;
    }
  } else if (ns == Namespace::Svg) {
    info.htmlIntegrationPoint = tag == Tag::ForeignObject || tag == Tag::Desc || tag == Tag::Title;
  } else if (tag == Tag::AnnotationXml) {
    for (const AttributeView attribute : document_.Attributes(nodes_[element]))
      if (attribute.name == u"encoding")
        info_[element].htmlIntegrationPoint =
            EqualsLowerAscii(attribute.value, "text/html") || EqualsLowerAscii(attribute.value, "application/xhtml+xml");
  }
  return element;
}

NodeIndex TreeBuilder::CreateFromToken(Namespace ns, NodeIndex intendedParent) {
  // The token keeps its attributes: the tokenizer reuses their texts'
  // buffers for the next tags.
  const bool keepAll = keep_ == Keep::Everything || KeepsAllAttributes(ns, tag_);
  return CreateElement(ns, tag_, document_.NameNumber(token_.name, tag_), NameNumber(token_.name, tag_),
                       keepAll ? std::span<const Attribute>(token_.attributes) : TokenId(), token_.position,
                       intendedParent, keep_ == Keep::Forms && KeepsFormRuleAttributesOnly(ns, tag_));
}

std::span<const Attribute> TreeBuilder::TokenId() const {
  for (const Attribute& attribute : token_.attributes)
    if (attribute.name == u"id") return {&attribute, 1};
  return {};
}

NodeIndex TreeBuilder::CloneElement(NodeIndex original, NodeIndex intendedParent) {
  // Formatting elements are cloned, which no rule reads attributes of as
  // they are made: the clone shares the original's attributes, which never
  // change (only html and body gain some, and they are never cloned).
  const Node from = nodes_[original];
  const NodeIndex element =
      CreateElement(from.ns, from.tag, from.name, info_[original].name, {}, from.position, intendedParent);
  nodes_[element].firstAttribute = from.firstAttribute;
  nodes_[element].attributeCount = from.attributeCount;
  return element;
}

void TreeBuilder::PushElement(NodeIndex element) {
  const Node& node = nodes_[element];
  open_.Push(element, info_[element].name, node.ns, KindsOf(node.ns, node.tag));
}

NodeIndex TreeBuilder::InsertElementFromToken(Namespace ns) {
  const Place place = AppropriatePlace();
  const NodeIndex element = CreateFromToken(ns, place.parent);
  InsertAt(place, element);
  PushElement(element);
  return element;
}

NodeIndex TreeBuilder::InsertHtmlElement(Tag tag) {
  const Place place = AppropriatePlace();
  const NodeIndex element = CreateElement(Namespace::Html, tag, static_cast<std::uint32_t>(tag),
                                          static_cast<std::uint32_t>(tag), {}, token_.position, place.parent);
  InsertAt(place, element);
  PushElement(element);
  return element;
}

void TreeBuilder::InsertText(TextView text) {
  const Place place = AppropriatePlace();
  if (nodes_[place.parent].kind == NodeKind::Document) return;
  if (KeepsFormTextOnly() && !info_[place.parent].keepsText) return;
  const NodeIndex previous =
      place.before == kNoNode ? nodes_[place.parent].lastChild : nodes_[place.before].previousSibling;
  if (previous != kNoNode && nodes_[previous].kind == NodeKind::Text) {
    document_.MutableData(nodes_[previous]).append(text);
    return;
  }
  const NodeIndex node = NewNode(NodeKind::Text);
  document_.MutableData(nodes_[node]).assign(text);
  nodes_[node].position = token_.position;
  InsertAt(place, node);
  if (KeepsFormTextOnly()) keptText_.push_back(node);
}

void TreeBuilder::InsertComment(Place place) {
  // Under option and textarea elements a comment splits the text around it,
  // so it is kept there until the tree is done.
  if (KeepsFormTextOnly() && !info_[place.parent].keepsText) return;
  const NodeIndex node = NewNode(NodeKind::Comment);
  document_.MutableData(nodes_[node]) = std::move(token_.data);
  nodes_[node].position = token_.position;
  InsertAt(place, node);
  if (KeepsFormTextOnly()) keptText_.push_back(node);
}

// --- The stack of open elements.

void TreeBuilder::PopCurrent() {
  const NodeIndex node = open_.CurrentNode();
  open_.Pop();
  if (nodes_[node].Is(Tag::Option)) OptionPopped(node);
  if (keep_ == Keep::Forms) closed_.push_back(node);
}

// --- Dropping what no form rule reaches (Keep::Forms).

bool TreeBuilder::IsPrunable(NodeIndex element) const {
  // An empty element, closed and out of the list of formatting elements,
  // never gains children nor is named again by the tree rules; it matters
  // to the form reading only as one of the elements the reading reads (with
  // those the tree rules keep pointers to), or as the first of its id.
  // Text beside it under an option or textarea, where dropping it would
  // join two Text nodes, keeps it too.
  const Node& node = nodes_[element];
  if (node.kind != NodeKind::Element || node.ns != Namespace::Html || node.firstChild != kNoNode) return false;
  if (open_.Contains(element) || formatting_.Contains(element) || info_[element].keepsText) return false;
  switch (node.tag) {
    case Tag::Form: case Tag::Input: case Tag::Button: case Tag::Select: case Tag::Textarea: case Tag::Option:
    case Tag::Optgroup: case Tag::Fieldset: case Tag::Datalist: case Tag::Base: case Tag::Object: case Tag::Output:
    case Tag::Selectedcontent: case Tag::Html: case Tag::Head: case Tag::Body: case Tag::Template:
      return false;
    case Tag::Other:
      if (document_.Name(node) == u"legend") return false;  // a disabled fieldset's first legend
      break;
    default:
      break;
  }
  return !document_.AttributeValue(node, u"id");
}

void TreeBuilder::PruneClosed() {
  // Children are popped before their parents, so a parent emptied here is
  // dropped in the same pass.
  for (const NodeIndex element : closed_) {
    if (!IsPrunable(element)) continue;
    Detach(element);
    freeNodes_.push_back(element);
    detached_ = true;
  }
  closed_.clear();
}

void TreeBuilder::PopUntil(Slot slot) {
  const NodeIndex last = open_.NodeAt(slot);
  while (!open_.Empty()) {
    const bool wasLast = open_.CurrentNode() == last;
    PopCurrent();
    if (wasLast) return;
  }
}

void TreeBuilder::PopUntilHtml(Tag tag) {
  const Slot slot = open_.TopmostHtml(tag);
  if (slot != kNoSlot) PopUntil(slot);
}

void TreeBuilder::PopUntilHtml(std::initializer_list<Tag> tags) {
  Slot slot = kNoSlot;
  for (const Tag tag : tags) slot = open_.Higher(slot, open_.TopmostHtml(tag));
  if (slot != kNoSlot) PopUntil(slot);
}

void TreeBuilder::RemoveFromStack(NodeIndex node) {
  const Slot slot = open_.SlotOf(node);
  if (slot == kNoSlot) return;
  if (slot == open_.Top())
    PopCurrent();
  else
    open_.Remove(slot);
}

Tag TreeBuilder::CurrentTag() const {
  if (open_.Empty()) return Tag::Other;
  const Node& node = nodes_[open_.CurrentNode()];
  return node.ns == Namespace::Html ? node.tag : Tag::Other;
}

bool TreeBuilder::CurrentIs(Tag tag) const { return CurrentTag() == tag; }

bool TreeBuilder::CurrentIsAny(std::initializer_list<Tag> tags) const {
  const Tag current = CurrentTag();
  for (const Tag tag : tags)
    if (current == tag) return true;
  return false;
}

bool TreeBuilder::InScope(Tag tag) const { return InScope({tag}); }

bool TreeBuilder::InScope(std::initializer_list<Tag> tags) const {
  Slot target = kNoSlot;
  for (const Tag tag : tags) target = open_.Higher(target, open_.TopmostHtml(tag));
  return target != kNoSlot && open_.AtOrAbove(target, open_.TopmostOf(Kind::ScopeBoundary));
}

bool TreeBuilder::InListItemScope(Tag tag) const {
  const Slot target = open_.TopmostHtml(tag);
  if (target == kNoSlot) return false;
  const Slot boundary = open_.Higher(open_.TopmostOf(Kind::ScopeBoundary),
                                     open_.Higher(open_.TopmostHtml(Tag::Ol), open_.TopmostHtml(Tag::Ul)));
  return open_.AtOrAbove(target, boundary);
}

bool TreeBuilder::InButtonScope(Tag tag) const {
  const Slot target = open_.TopmostHtml(tag);
  if (target == kNoSlot) return false;
  return open_.AtOrAbove(target, open_.Higher(open_.TopmostOf(Kind::ScopeBoundary), open_.TopmostHtml(Tag::Button)));
}

bool TreeBuilder::InTableScope(Tag tag) const { return InTableScope({tag}); }

bool TreeBuilder::InTableScope(std::initializer_list<Tag> tags) const {
  Slot target = kNoSlot;
  for (const Tag tag : tags) target = open_.Higher(target, open_.TopmostHtml(tag));
  if (target == kNoSlot) return false;
  const Slot boundary = open_.Higher(open_.TopmostHtml(Tag::Html),
                                     open_.Higher(open_.TopmostHtml(Tag::Table), open_.TopmostHtml(Tag::Template)));
  return open_.AtOrAbove(target, boundary);
}

bool TreeBuilder::NodeInScope(NodeIndex node) const {
  const Slot slot = open_.SlotOf(node);
  return slot != kNoSlot && open_.AtOrAbove(slot, open_.TopmostOf(Kind::ScopeBoundary));
}

bool TreeBuilder::TemplateOnStack() const { return open_.TopmostHtml(Tag::Template) != kNoSlot; }

void TreeBuilder::GenerateImpliedEndTags(Tag except) {
  for (;;) {
    const Tag current = CurrentTag();
    if (current == except) return;
    switch (current) {
      case Tag::Dd: case Tag::Dt: case Tag::Li: case Tag::Optgroup: case Tag::Option: case Tag::P:
      case Tag::Rb: case Tag::Rp: case Tag::Rt: case Tag::Rtc:
        PopCurrent();
        break;
      default:
        return;
    }
  }
}

void TreeBuilder::GenerateImpliedEndTagsThoroughly() {
  for (;;) {
    switch (CurrentTag()) {
      case Tag::Caption: case Tag::Colgroup: case Tag::Dd: case Tag::Dt: case Tag::Li: case Tag::Optgroup:
      case Tag::Option: case Tag::P: case Tag::Rb: case Tag::Rp: case Tag::Rt: case Tag::Rtc: case Tag::Tbody:
      case Tag::Td: case Tag::Tfoot: case Tag::Th: case Tag::Thead: case Tag::Tr:
        PopCurrent();
        break;
      default:
        return;
    }
  }
}

void TreeBuilder::ClosePElement() {
  GenerateImpliedEndTags(Tag::P);
  PopUntilHtml(Tag::P);
}

// --- The list of active formatting elements.

void TreeBuilder::ReconstructFormattingElements() {
  const std::size_t size = formatting_.Size();
  if (size == 0) return;
  const NodeIndex last = formatting_.At(size - 1);
  if (last == kNoNode || open_.Contains(last)) return;
  // Back to the entry after the last marker or element still open...
  std::size_t at = size - 1;
  while (at > 0) {
    const NodeIndex previous = formatting_.At(at - 1);
    if (previous == kNoNode || open_.Contains(previous)) break;
    --at;
  }
  // ...then each entry from there on is made anew, and opened.
  for (; at < size; ++at) {
    const Place place = AppropriatePlace();
    const NodeIndex element = CloneElement(formatting_.At(at), place.parent);
    InsertAt(place, element);
    PushElement(element);
    formatting_.ReplaceAt(at, element);
  }
}

// --- Insertion modes.

void TreeBuilder::ResetInsertionMode() {
  const Slot slot = open_.TopmostOf(Kind::InsertionModeElement);
  switch (nodes_[open_.NodeAt(slot)].tag) {
    case Tag::Td: case Tag::Th: mode_ = Mode::InCell; return;
    case Tag::Tr: mode_ = Mode::InRow; return;
    case Tag::Tbody: case Tag::Thead: case Tag::Tfoot: mode_ = Mode::InTableBody; return;
    case Tag::Caption: mode_ = Mode::InCaption; return;
    case Tag::Colgroup: mode_ = Mode::InColumnGroup; return;
    case Tag::Table: mode_ = Mode::InTable; return;
    case Tag::Template: mode_ = templateModes_.empty() ? Mode::InBody : templateModes_.back(); return;
    case Tag::Head: mode_ = Mode::InHead; return;
    case Tag::Body: mode_ = Mode::InBody; return;
    case Tag::Frameset: mode_ = Mode::InFrameset; return;
    case Tag::Html: mode_ = head_ == kNoNode ? Mode::BeforeHead : Mode::AfterHead; return;
    default: mode_ = Mode::InBody; return;
  }
}

void TreeBuilder::GenericText(ContentModel model) {
  InsertElementFromToken();
  tokenizer_.SwitchTo(model);
  originalMode_ = mode_;
  mode_ = Mode::Text;
}

void TreeBuilder::StopParsing() {
  while (!open_.Empty()) PopCurrent();
  done_ = true;
}

// --- The tree handed over.

void TreeBuilder::FinishTree() {
  if (KeepsFormTextOnly()) DropUnkeptNodes();
  if (detached_) Compact();
}

void TreeBuilder::DropUnkeptNodes() {
  // Text inside option and textarea elements was kept as it was inserted;
  // the adoption agency may since have moved some of it out of them. And
  // comments were kept there only to split the text around them. Whether a
  // node is in an option or textarea is found walking up, each answer kept
  // for the walks that pass the same nodes.
  enum : std::uint8_t { kUnknown, kInside, kOutside };
  std::vector<std::uint8_t> inside(nodes_.size(), kUnknown);
  std::vector<NodeIndex> path;
  const auto isInside = [&](NodeIndex from) {
    NodeIndex at = from;
    while (at != kNoNode && inside[at] == kUnknown &&
           !(nodes_[at].Is(Tag::Option) || nodes_[at].Is(Tag::Textarea))) {
      path.push_back(at);
      at = nodes_[at].parent;
    }
    const std::uint8_t answer = at == kNoNode ? std::uint8_t{kOutside} : inside[at] == kUnknown ? std::uint8_t{kInside} : inside[at];
    for (const NodeIndex passed : path) inside[passed] = answer;
    path.clear();
    return answer == kInside;
  };
  for (const NodeIndex node : keptText_) {
    if (nodes_[node].parent == kNoNode) continue;
    if (nodes_[node].kind == NodeKind::Comment || !isInside(nodes_[node].parent)) {
      Detach(node);
      detached_ = true;
    }
  }
}

void TreeBuilder::Compact() {
  // Renumbers the nodes still in a tree (the document's or a template's
  // contents), in their order, and drops the rest.
  std::vector<NodeIndex> renumbered(nodes_.size(), kNoNode);
  std::vector<std::uint8_t> live(nodes_.size(), 0);
  // From the document, each template's contents with its template: where
  // places are reused, a template's contents may come before it.
  std::vector<NodeIndex> pending{Document::kRoot};
  live[Document::kRoot] = 1;
  while (!pending.empty()) {
    const NodeIndex at = pending.back();
    pending.pop_back();
    if (const NodeIndex contents = nodes_[at].templateContents; contents != kNoNode) {
      live[contents] = 1;
      pending.push_back(contents);
    }
    for (NodeIndex child = nodes_[at].firstChild; child != kNoNode; child = nodes_[child].nextSibling) {
      live[child] = 1;
      pending.push_back(child);
    }
  }
  NodeIndex next = 0;
  for (NodeIndex index = 0; index < nodes_.size(); ++index)
    if (live[index]) renumbered[index] = next++;
  const auto map = [&](NodeIndex& link) {
    if (link != kNoNode) link = renumbered[link];
  };
  for (NodeIndex index = 0; index < nodes_.size(); ++index) {
    if (!live[index]) continue;
    Node& node = nodes_[index];
    map(node.parent);
    map(node.firstChild);
    map(node.lastChild);
    map(node.previousSibling);
    map(node.nextSibling);
    map(node.templateContents);
    map(node.parserForm);
    if (renumbered[index] != index) nodes_[renumbered[index]] = std::move(node);
  }
  nodes_.resize(next);
}

Document ParseDocument(TextView page, Keep keep) { return TreeBuilder(page, keep).Run(); }

}  // namespace pelmet::browser
