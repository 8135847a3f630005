// The "in body" insertion mode and the adoption agency algorithm, with the
// select, option and optgroup rules of the current standard (2025's
// customizable select: no "in select" modes; a select takes any content).
#include <unordered_set>

#include "browser/tree_builder.hpp"
#include "text/ascii.hpp"

namespace pelmet::browser {
namespace {

bool IsHeading(Tag tag) noexcept {
  return tag == Tag::H1 || tag == Tag::H2 || tag == Tag::H3 || tag == Tag::H4 || tag == Tag::H5 || tag == Tag::H6;
}

// Lets the scope check and the pop treat all six headings as one name, so an end tag of any
// heading closes whichever heading is open: in <h1>a</h3> the h3 end tag closes the h1.
constexpr std::initializer_list<Tag> kHeadings = {Tag::H1, Tag::H2, Tag::H3, Tag::H4, Tag::H5, Tag::H6};

// The first attribute named type decides, and later ones are not looked at; with no type attribute
// the input counts as not hidden.
bool IsHidden(const std::vector<Attribute>& attributes) noexcept {
  for (const Attribute& attribute : attributes)
    if (attribute.name == u"type") return EqualsLowerAscii(attribute.value, "hidden");
  return false;
}

}  // namespace

// Adds the token's attributes that the element lacks and never changes a value already there, so
// <html lang=a> followed by <html lang=b dir=rtl> leaves the root with lang=a and adds dir=rtl.
// Returning early on a token without attributes keeps mergedNames_ from gaining an entry for
// nothing.
void TreeBuilder::MergeAttributes(NodeIndex node) {
  if (token_.attributes.empty()) return;
  // The names an element has are gathered once and kept, so that a page of
  // many such tags takes time in proportion to it.
  auto [at, first] = mergedNames_.try_emplace(node);
  std::unordered_set<Text>& present = at->second;
  if (first)
    for (const AttributeView attribute : document_.Attributes(nodes_[node])) present.emplace(attribute.name);
  for (const Attribute& attribute : token_.attributes)
    if (present.insert(attribute.name).second) document_.AddAttribute(node, attribute);
}

// Returns true when the token is used up; false asks the caller to run the same token again in the
// mode just set, as the html end tag does.
bool TreeBuilder::InBodyMode() {
  switch (token_.kind) {
    case TokenKind::Characters:
      InBodyCharacters();
      return true;
    case TokenKind::Comment:
      InsertComment(AppropriatePlace());
      return true;
    case TokenKind::Doctype:
      return true;
    case TokenKind::StartTag:
      return InBodyStartTag();
    case TokenKind::EndTag:
      return InBodyEndTag();
    case TokenKind::EndOfFile:
      // Open templates are closed by the template mode's end-of-file handling before parsing
      // stops.
      if (!templateModes_.empty()) return InTemplateMode();
      StopParsing();
      return true;
  }
  return true;
}

// Reconstruction before each run reopens formatting elements closed by misnesting, so the text
// lands inside them. The first character that is not white space clears the frameset flag; runs of
// only spaces leave it set. For a\0\0b the runs a and b are inserted and the empty run between the
// NULs is skipped.
void TreeBuilder::InBodyCharacters() {
  // NUL characters are dropped; the runs between them are inserted.
  TextView text = text_;
  // text_ is left empty, so the whole character token counts as used.
  text_ = {};
  while (!text.empty()) {
    const std::size_t nul = text.find(u'\0');
    const TextView run = text.substr(0, nul);
    if (!run.empty()) {
      ReconstructFormattingElements();
      InsertText(run);
      if (framesetOk_)
        for (const char16_t c : run)
          if (!IsHtmlSpace(c)) {
            framesetOk_ = false;
            break;
          }
    }
    if (nul == TextView::npos) break;
    // Drops the run and the NUL after it; a token ending in a NUL leaves text empty and the loop
    // stops.
    text.remove_prefix(nul + 1);
  }
}

bool TreeBuilder::InBodyStartTag() {
  switch (tag_) {
    case Tag::Html:
      // The html start tag adds its new attributes to the element at the bottom of the stack,
      // except while a template is open.
      if (!TemplateOnStack()) MergeAttributes(open_.NodeAt(open_.Bottom()));
      return true;
    case Tag::Base: case Tag::Basefont: case Tag::Bgsound: case Tag::Link: case Tag::Meta: case Tag::Noframes:
    case Tag::Script: case Tag::Style: case Tag::Template: case Tag::Title:
      return InHeadMode();
    case Tag::Body: {
      const Slot second = open_.Above(open_.Bottom());
      // Ignored unless the second element from the bottom is a body, and inside a template;
      // otherwise the body takes the new attributes and a frameset may no longer replace it.
      if (second == kNoSlot || !open_.IsHtml(second, Tag::Body) || TemplateOnStack()) return true;
      framesetOk_ = false;
      MergeAttributes(open_.NodeAt(second));
      return true;
    }
    case Tag::Frameset: {
      const Slot second = open_.Above(open_.Bottom());
      // A frameset replaces the body only while framesetOk_ holds: the body leaves its parent,
      // every element above the root is popped, and the frameset is inserted in its place.
      if (second == kNoSlot || !open_.IsHtml(second, Tag::Body) || !framesetOk_) return true;
      Detach(open_.NodeAt(second));
      detached_ = true;
      while (open_.Top() != open_.Bottom()) PopCurrent();
      InsertElementFromToken();
      mode_ = Mode::InFrameset;
      return true;
    }
    case Tag::Address: case Tag::Article: case Tag::Aside: case Tag::Blockquote: case Tag::Center:
    case Tag::Details: case Tag::Dialog: case Tag::Dir: case Tag::Div: case Tag::Dl: case Tag::Fieldset:
    case Tag::Figcaption: case Tag::Figure: case Tag::Footer: case Tag::Header: case Tag::Hgroup: case Tag::Main:
    case Tag::Menu: case Tag::Nav: case Tag::Ol: case Tag::P: case Tag::Search: case Tag::Section:
    case Tag::Summary: case Tag::Ul:
      // An open p is closed first, so <p>a<div>b makes the p and the div siblings rather than
      // nesting the div.
      if (InButtonScope(Tag::P)) ClosePElement();
      InsertElementFromToken();
      return true;
    case Tag::H1: case Tag::H2: case Tag::H3: case Tag::H4: case Tag::H5: case Tag::H6:
      if (InButtonScope(Tag::P)) ClosePElement();
      // Only a heading that is the current node is closed: <h1><h2> makes siblings, but
      // <h1><b><h2> nests the h2.
      if (IsHeading(CurrentTag())) PopCurrent();
      InsertElementFromToken();
      return true;
    case Tag::Pre: case Tag::Listing:
      if (InButtonScope(Tag::P)) ClosePElement();
      InsertElementFromToken();
      skipNewline_ = true;
      framesetOk_ = false;
      return true;
    case Tag::Form: {
      const bool inTemplate = TemplateOnStack();
      // Outside a template a second form is dropped while form_ still names one; inside a template
      // the form is inserted but form_ is left alone.
      if (form_ != kNoNode && !inTemplate) return true;
      if (InButtonScope(Tag::P)) ClosePElement();
      const NodeIndex form = InsertElementFromToken();
      if (!inTemplate) form_ = form;
      return true;
    }
    case Tag::Li: case Tag::Dd: case Tag::Dt: {
      framesetOk_ = false;
      // The walk down the stack stops at the first li (dd or dt) or special
      // element other than address, div and p: the topmost such.
      const Slot stop = open_.TopmostOf(Kind::SpecialButNotAdp);
      // For <ul><li>a<li>b the first li is found and closed, so the items are siblings; for
      // <li><ul><li> the walk stops at the ul, nothing is closed and the new li nests in the list.
      const bool closes = tag_ == Tag::Li ? open_.IsHtml(stop, Tag::Li)
                                          : open_.IsHtml(stop, Tag::Dd) || open_.IsHtml(stop, Tag::Dt);
      if (closes) {
        // The found element's own tag is used, so a dt start tag also closes an open dd, and the
        // reverse.
        const Tag open = nodes_[open_.NodeAt(stop)].tag;
        GenerateImpliedEndTags(open);
        PopUntilHtml(open);
      }
      if (InButtonScope(Tag::P)) ClosePElement();
      InsertElementFromToken();
      return true;
    }
    case Tag::Plaintext:
      if (InButtonScope(Tag::P)) ClosePElement();
      InsertElementFromToken();
      tokenizer_.SwitchTo(ContentModel::Plaintext);
      return true;
    case Tag::Button:
      // A button inside an open button closes the outer one first.
      if (InScope(Tag::Button)) {
        GenerateImpliedEndTags();
        PopUntilHtml(Tag::Button);
      }
      ReconstructFormattingElements();
      InsertElementFromToken();
      framesetOk_ = false;
      return true;
    case Tag::A:
      // An a inside an open a runs the adoption steps as if </a> had come, then takes the old a
      // out of the list and the stack if either still holds it, so <a href=x>1<a href=y>2 ends
      // with two sibling links.
      if (const NodeIndex a = formatting_.LastAfterMarker(Tag::A); a != kNoNode) {
        if (!AdoptionAgency()) AnyOtherEndTag();
        formatting_.Remove(a);
        RemoveFromStack(a);
      }
      ReconstructFormattingElements();
      // Being in the formatting list lets later reconstruction reopen this element after a
      // misnested end tag closes it.
      formatting_.Push(InsertElementFromToken());
      return true;
    case Tag::B: case Tag::Big: case Tag::Code: case Tag::Em: case Tag::Font: case Tag::I: case Tag::S:
    case Tag::Small: case Tag::Strike: case Tag::Strong: case Tag::Tt: case Tag::U:
      ReconstructFormattingElements();
      formatting_.Push(InsertElementFromToken());
      return true;
    case Tag::Nobr:
      ReconstructFormattingElements();
      // Reconstruction runs again because the adoption steps for the open nobr may have changed
      // the stack.
      if (InScope(Tag::Nobr)) {
        if (!AdoptionAgency()) AnyOtherEndTag();
        ReconstructFormattingElements();
      }
      formatting_.Push(InsertElementFromToken());
      return true;
    case Tag::Applet: case Tag::Marquee: case Tag::Object:
      ReconstructFormattingElements();
      InsertElementFromToken();
      // The marker keeps reconstruction and the searches after the last marker from reaching
      // formatting elements opened outside this element; its end tag clears back to it.
      formatting_.PushMarker();
      framesetOk_ = false;
      return true;
    case Tag::Table:
      // In quirks mode a table goes inside an open p instead of closing it.
      if (document_.Mode() != DocumentMode::Quirks && InButtonScope(Tag::P)) ClosePElement();
      InsertElementFromToken();
      framesetOk_ = false;
      mode_ = Mode::InTable;
      return true;
    case Tag::Area: case Tag::Br: case Tag::Embed: case Tag::Img: case Tag::Keygen: case Tag::Wbr:
      ReconstructFormattingElements();
      // Inserted and popped at once, so these elements never receive children.
      InsertElementFromToken();
      PopCurrent();
      framesetOk_ = false;
      return true;
    case Tag::Input: {
      // An input still closes an open select, as before select took any content.
      if (InScope(Tag::Select)) PopUntilHtml(Tag::Select);
      ReconstructFormattingElements();
      // A hidden input leaves a later frameset allowed; any other input clears the flag.
      const bool hidden = IsHidden(token_.attributes);
      InsertElementFromToken();
      PopCurrent();
      if (!hidden) framesetOk_ = false;
      return true;
    }
    case Tag::Param: case Tag::Source: case Tag::Track:
      InsertElementFromToken();
      PopCurrent();
      return true;
    case Tag::Hr:
      if (InButtonScope(Tag::P)) ClosePElement();
      // In a select, an hr closes the open option and optgroup.
      if (InScope(Tag::Select)) GenerateImpliedEndTags();
      InsertElementFromToken();
      PopCurrent();
      framesetOk_ = false;
      return true;
    case Tag::Image:
      // The token is rewritten to img and run again; the img case does not recurse, so this
      // happens once.
      token_.name = u"img";
      tag_ = Tag::Img;
      return InBodyStartTag();
    case Tag::Textarea:
      InsertElementFromToken();
      skipNewline_ = true;
      tokenizer_.SwitchTo(ContentModel::Rcdata);
      // Saved so that text mode can return here when the textarea ends.
      originalMode_ = mode_;
      framesetOk_ = false;
      mode_ = Mode::Text;
      return true;
    case Tag::Xmp:
      if (InButtonScope(Tag::P)) ClosePElement();
      ReconstructFormattingElements();
      framesetOk_ = false;
      GenericText(ContentModel::Rawtext);
      return true;
    case Tag::Iframe:
      framesetOk_ = false;
      GenericText(ContentModel::Rawtext);
      return true;
    case Tag::Noembed:
      GenericText(ContentModel::Rawtext);
      return true;
    case Tag::Select:
      SelectStartTag();
      return true;
    case Tag::Option: case Tag::Optgroup:
      OptionStartTag(tag_ == Tag::Optgroup);
      return true;
    case Tag::Rb: case Tag::Rtc:
      // An open rb, rt or rp is closed; rt and rp keep an open rtc, so in <ruby><rtc><rt> the rt
      // is a child of the rtc.
      if (InScope(Tag::Ruby)) GenerateImpliedEndTags();
      InsertElementFromToken();
      return true;
    case Tag::Rp: case Tag::Rt:
      if (InScope(Tag::Ruby)) GenerateImpliedEndTags(Tag::Rtc);
      InsertElementFromToken();
      return true;
    case Tag::Math:
      ReconstructFormattingElements();
      InsertForeignFromToken(Namespace::MathMl);
      return true;
    case Tag::Svg:
      ReconstructFormattingElements();
      InsertForeignFromToken(Namespace::Svg);
      return true;
    case Tag::Caption: case Tag::Col: case Tag::Colgroup: case Tag::Frame: case Tag::Head: case Tag::Tbody:
    case Tag::Td: case Tag::Tfoot: case Tag::Th: case Tag::Thead: case Tag::Tr:
      return true;
    default:
      ReconstructFormattingElements();
      InsertElementFromToken();
      return true;
  }
}

// Unlike block elements, a select does not close an open p.
void TreeBuilder::SelectStartTag() {
  // A select inside a select closes the outer one and is dropped.
  if (InScope(Tag::Select)) {
    PopUntilHtml(Tag::Select);
    return;
  }
  ReconstructFormattingElements();
  InsertElementFromToken();
  framesetOk_ = false;
}

void TreeBuilder::OptionStartTag(bool optgroup) {
  if (InScope(Tag::Select)) {
    // An option closes the open option; an optgroup closes both.
    GenerateImpliedEndTags(optgroup ? Tag::Other : Tag::Optgroup);
  } else if (CurrentIs(Tag::Option)) {
    // Outside a select only an option that is the current node is closed: <option>a<option>b gives
    // siblings, but in <option><b>a<option> the second option nests in the b.
    PopCurrent();
  }
  ReconstructFormattingElements();
  InsertElementFromToken();
}

bool TreeBuilder::InBodyEndTag() {
  switch (tag_) {
    case Tag::Template:
      return InHeadMode();
    case Tag::Body:
      if (InScope(Tag::Body)) mode_ = Mode::AfterBody;
      return true;
    case Tag::Html:
      if (!InScope(Tag::Body)) return true;
      mode_ = Mode::AfterBody;
      // False makes the after-body mode see this same end tag and move on to after-after-body.
      return false;
    case Tag::Address: case Tag::Article: case Tag::Aside: case Tag::Blockquote: case Tag::Button:
    case Tag::Center: case Tag::Details: case Tag::Dialog: case Tag::Dir: case Tag::Div: case Tag::Dl:
    case Tag::Fieldset: case Tag::Figcaption: case Tag::Figure: case Tag::Footer: case Tag::Header:
    case Tag::Hgroup: case Tag::Listing: case Tag::Main: case Tag::Menu: case Tag::Nav: case Tag::Ol:
    case Tag::Pre: case Tag::Search: case Tag::Section: case Tag::Summary: case Tag::Ul:
      // With no matching element in scope the tag is ignored; otherwise implied end tags close
      // first and the stack is popped through the element.
      if (!InScope(tag_)) return true;
      GenerateImpliedEndTags();
      PopUntilHtml(tag_);
      return true;
    case Tag::Form:
      if (!TemplateOnStack()) {
        const NodeIndex form = form_;
        // form_ is cleared even when the tag is then ignored, so a later form start tag is no
        // longer dropped.
        form_ = kNoNode;
        if (form == kNoNode || !NodeInScope(form)) return true;
        GenerateImpliedEndTags();
        // Only the form leaves the stack; elements opened inside it stay open, so in
        // <form><div></form>x the x still goes into the div.
        RemoveFromStack(form);
      } else {
        if (!InScope(Tag::Form)) return true;
        GenerateImpliedEndTags();
        PopUntilHtml(Tag::Form);
      }
      return true;
    case Tag::P:
      // An end p with no open p makes an empty one, so a lone </p> yields <p></p>.
      if (!InButtonScope(Tag::P)) InsertHtmlElement(Tag::P);
      ClosePElement();
      return true;
    case Tag::Li:
      if (!InListItemScope(Tag::Li)) return true;
      GenerateImpliedEndTags(Tag::Li);
      PopUntilHtml(Tag::Li);
      return true;
    case Tag::Dd: case Tag::Dt:
      if (!InScope(tag_)) return true;
      GenerateImpliedEndTags(tag_);
      PopUntilHtml(tag_);
      return true;
    case Tag::H1: case Tag::H2: case Tag::H3: case Tag::H4: case Tag::H5: case Tag::H6:
      if (!InScope(kHeadings)) return true;
      GenerateImpliedEndTags();
      PopUntilHtml(kHeadings);
      return true;
    case Tag::A: case Tag::B: case Tag::Big: case Tag::Code: case Tag::Em: case Tag::Font: case Tag::I:
    case Tag::Nobr: case Tag::S: case Tag::Small: case Tag::Strike: case Tag::Strong: case Tag::Tt: case Tag::U:
      // False means no formatting element of this tag is listed after the last marker; the tag is
      // then handled as any other end tag.
      if (!AdoptionAgency()) AnyOtherEndTag();
      return true;
    case Tag::Applet: case Tag::Marquee: case Tag::Object:
      if (!InScope(tag_)) return true;
      GenerateImpliedEndTags();
      PopUntilHtml(tag_);
      formatting_.ClearToLastMarker();
      return true;
    case Tag::Br:
      // As a br start tag without attributes.
      token_.attributes.clear();
      ReconstructFormattingElements();
      InsertElementFromToken();
      PopCurrent();
      framesetOk_ = false;
      return true;
    case Tag::Select:
      if (InScope(Tag::Select)) PopUntilHtml(Tag::Select);
      return true;
    default:
      AnyOtherEndTag();
      return true;
  }
}

void TreeBuilder::AnyOtherEndTag() {
  std::uint32_t name = static_cast<std::uint32_t>(tag_);
  if (tag_ == Tag::Other) {
    const auto found = otherNames_.find(token_.name);
    if (found == otherNames_.end()) return;  // no element has that name
    name = found->second;
  }
  // The walk down the stack finds the topmost element of that name unless
  // a special element comes first.
  const Slot target = open_.TopmostHtml(name);
  // An element of that name is closed only when no special element lies between it and the top of
  // the stack: with div special, <span><div></span> is ignored. Implied end tags other than its
  // own close first.
  if (target == kNoSlot || !open_.AtOrAbove(target, open_.TopmostOf(Kind::Special))) return;
  GenerateImpliedEndTags(tag_);
  PopUntil(target);
}

// Traced for <b>1<p>2</b>: b is found and p is the first special element above it. The inner walk
// meets b at once, so p moves to the common ancestor after b, a clone of b takes p's child 2 and
// becomes p's only child, and the clone replaces b in the list and on the stack. The second round
// finds nothing special above the clone and pops it: <b>1</b><p><b>2</b></p>.
bool TreeBuilder::AdoptionAgency() {
  const Tag subject = tag_;
  const NodeIndex current = open_.CurrentNode();
  // A current node of this tag that is not a formatting entry is simply popped.
  if (nodes_[current].Is(subject) && !formatting_.Contains(current)) {
    PopCurrent();
    return true;
  }
  for (int outer = 0; outer < 8; ++outer) {
    const NodeIndex formatting = formatting_.LastAfterMarker(subject);
    if (formatting == kNoNode) return false;
    const Slot formattingSlot = open_.SlotOf(formatting);
    // A listed element no longer on the stack is removed from the list and the token ends.
    if (formattingSlot == kNoSlot) {
      formatting_.Remove(formatting);
      return true;
    }
    // An element out of scope stays open and listed; the token is ignored.
    if (!NodeInScope(formatting)) return true;
    Slot furthest = kNoSlot;
    // The walk goes up from just above the formatting element and takes the first special element
    // it meets.
    for (Slot at = open_.Above(formattingSlot); at != kNoSlot; at = open_.Above(at))
      if (open_.IsOf(at, Kind::Special)) {
        furthest = at;
        break;
      }
    // Without a special element above it, the formatting element and everything above it are
    // popped.
    if (furthest == kNoSlot) {
      PopUntil(formattingSlot);
      formatting_.Remove(formatting);
      return true;
    }
    const NodeIndex commonAncestor = open_.NodeAt(open_.Below(formattingSlot));
    const NodeIndex furthestBlock = open_.NodeAt(furthest);
    // The bookmark: the new element goes where the formatting element is,
    // or right after the entry named here.
    NodeIndex bookmarkAfter = kNoNode;
    NodeIndex lastNode = furthestBlock;
    clones_.clear();
    // The inner walk goes down from just below the furthest block to the formatting element; down
    // is read before the slot can be removed, so the walk keeps its place.
    Slot down = open_.Below(furthest);
    for (int inner = 1;; ++inner) {
      const Slot at = down;
      down = open_.Below(at);
      const NodeIndex node = open_.NodeAt(at);
      if (node == formatting) break;
      // From the fourth element on, listed entries are dropped and then leave the stack like
      // unlisted ones.
      if (inner > 3 && formatting_.Contains(node)) formatting_.Remove(node);
      if (!formatting_.Contains(node)) {
        open_.Remove(at);
        continue;
      }
      // Each remaining formatting element is cloned, the clone takes its place in the list and on
      // the stack, and the chain built so far becomes the clone's child.
      const NodeIndex clone = CloneElement(node, commonAncestor);
      formatting_.ReplaceAt(formatting_.IndexOf(node), clone);
      open_.Replace(at, clone);
      // The bookmark is the clone that directly holds the furthest block.
      if (lastNode == furthestBlock) bookmarkAfter = clone;
      Detach(lastNode);
      AppendChild(clone, lastNode);
      lastNode = clone;
      clones_.push_back(clone);
    }
    // The chain, or the furthest block alone when nothing was cloned, moves to the place the
    // common ancestor gives.
    InsertAt(AppropriatePlace(commonAncestor), lastNode);
    // The clones inside the one just inserted take what they inherit now.
    for (std::size_t i = clones_.size(); i-- > 1;) Inherit(clones_[i - 1], clones_[i]);
    const NodeIndex element = CloneElement(formatting, furthestBlock);
    while (nodes_[furthestBlock].firstChild != kNoNode) {
      const NodeIndex child = nodes_[furthestBlock].firstChild;
      Detach(child);
      AppendChild(element, child);
    }
    InsertAt({furthestBlock, kNoNode}, element);
    // With no clones the new element takes the formatting element's place in the list; otherwise
    // the old entry is removed first and the new one goes right after the bookmark clone.
    if (bookmarkAfter == kNoNode) {
      formatting_.ReplaceAt(formatting_.IndexOf(formatting), element);
    } else {
      formatting_.Remove(formatting);
      formatting_.InsertAt(formatting_.IndexOf(bookmarkAfter) + 1, element);
    }
    // Put in before the formatting element leaves, so that its chains are
    // found close below.
    open_.InsertAbove(furthest, element, info_[element].name, Namespace::Html, KindsOf(Namespace::Html, subject));
    open_.Remove(formattingSlot);
  }
  return true;
}

}  // namespace pelmet::browser
