// The HTML standard's tree construction stage (13.2.6) for a document with
// scripting disabled: the insertion modes, split by family over
// tree_builder*.cpp, on the stack of open elements and the list of active
// formatting elements.
#pragma once

#include <cstdint>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "browser/document.hpp"
#include "browser/formatting_elements.hpp"
#include "browser/html_tokenizer.hpp"
#include "browser/open_elements.hpp"
#include "browser/tag_names.hpp"

namespace pelmet::browser {

enum class Mode : std::uint8_t {
  Initial, BeforeHtml, BeforeHead, InHead, InHeadNoscript, AfterHead, InBody, Text, InTable, InTableText,
  InCaption, InColumnGroup, InTableBody, InRow, InCell, InTemplate, AfterBody, InFrameset, AfterFrameset,
  AfterAfterBody, AfterAfterFrameset,
};

// Where a node goes: into `parent`, before `before` (kNoNode: at the end).
struct Place {
  NodeIndex parent = kNoNode;
  NodeIndex before = kNoNode;
};

class TreeBuilder {
 public:
  TreeBuilder(TextView page, Keep keep);
  Document Run();

 private:
  // What the builder knows of each node beside the Document's fields.
  struct NodeInfo {
    std::uint32_t name = 0;           // its Tag, or a number given to another name
    NodeIndex root = kNoNode;         // the document or the template contents it is in
    // Selects as the numbers of their states in selects_ (kNoSelect: none):
    std::uint32_t nearestSelect = kNoSelect;   // the option rules' nearest ancestor select
    std::uint32_t selectAncestor = kNoSelect;  // the nearest select element it is in or is
    std::uint8_t optgroups = 0;       // optgroups between it and that select
    bool keepsText = false;           // Text inside it is kept (under option or textarea)
    bool htmlIntegrationPoint = false;
    bool inOption = false;            // it or an ancestor is an option element
    std::uint8_t selects = 0;         // select elements it is in or is (two at most)
  };
  static constexpr std::uint32_t kNoSelect = std::numeric_limits<std::uint32_t>::max();
  // A select element's selectedness state, for selectedcontent.
  struct SelectState {
    NodeIndex selected = kNoNode;
    NodeIndex selectedContent = kNoNode;
    bool multiple = false;
    bool dropDown = true;
  };

  // Each insertion mode's handler reads token_ (a Characters token's
  // remaining text in text_) and returns false when the token is to be
  // processed again in the mode it switched to.

  // --- tree_builder.cpp: the dispatcher, the tree, the shared algorithms.
  void Dispatch();
  void Process(Mode mode);
  bool Handle(Mode mode);
  bool InForeignContent() const;
  void UpdateTokenizer();

  NodeIndex NewNode(NodeKind kind);
  // Only the text under option and textarea elements is kept (FormText, Forms).
  bool KeepsFormTextOnly() const noexcept { return keep_ != Keep::Everything; }
  // Keep::Forms: drops the elements closed while the last token was
  // processed that no form rule can reach, and reuses their places.
  void PruneClosed();
  bool IsPrunable(NodeIndex element) const;
  std::uint32_t NameNumber(TextView lowerName, Tag tag);
  Place AppropriatePlace(NodeIndex overrideTarget = kNoNode) const;
  void InsertAt(Place place, NodeIndex node);
  // Gives a node first inserted into `parent` what it inherits from there.
  void Inherit(NodeIndex node, NodeIndex parent);
  void AppendChild(NodeIndex parent, NodeIndex node);
  void Detach(NodeIndex node);
  // `name` is its number among the document's names, `number` the
  // builder's; the document keeps a copy of the attributes.
  NodeIndex CreateElement(Namespace ns, Tag tag, std::uint32_t name, std::uint32_t number,
                          std::span<const Attribute> attributes, std::size_t position, NodeIndex intendedParent,
                          bool formRuleAttributesOnly = false);
  NodeIndex CreateFromToken(Namespace ns, NodeIndex intendedParent);
  std::span<const Attribute> TokenId() const;  // the token's id attribute alone, or nothing
  NodeIndex CloneElement(NodeIndex original, NodeIndex intendedParent);
  NodeIndex InsertElementFromToken(Namespace ns = Namespace::Html);
  NodeIndex InsertHtmlElement(Tag tag);  // for a start tag of `tag` with no attributes
  void PushElement(NodeIndex element);
  void InsertText(TextView text);
  void InsertComment(Place place);
  TextView TakeSpace();  // the white space at the start of text_, taken off it

  void PopCurrent();
  void PopUntil(Slot slot);  // pops up to and including `slot`
  void PopUntilHtml(Tag tag);
  void PopUntilHtml(std::initializer_list<Tag> tags);
  void RemoveFromStack(NodeIndex node);
  bool CurrentIs(Tag tag) const;
  bool CurrentIsAny(std::initializer_list<Tag> tags) const;
  Tag CurrentTag() const;  // Tag::Other for a foreign element
  bool InScope(Tag tag) const;
  bool InScope(std::initializer_list<Tag> tags) const;
  bool InListItemScope(Tag tag) const;
  bool InButtonScope(Tag tag) const;
  bool InTableScope(Tag tag) const;
  bool InTableScope(std::initializer_list<Tag> tags) const;
  bool NodeInScope(NodeIndex node) const;
  bool TemplateOnStack() const;
  void GenerateImpliedEndTags(Tag except = Tag::Other);
  void GenerateImpliedEndTagsThoroughly();
  void ClosePElement();
  void ReconstructFormattingElements();
  void ResetInsertionMode();
  void GenericText(ContentModel model);
  void StopParsing();
  void FinishTree();
  void DropUnkeptNodes();
  void Compact();

  // --- tree_builder_head.cpp: before the body and after it.
  bool InitialMode();
  bool BeforeHtmlMode();
  bool BeforeHeadMode();
  bool InHeadMode();
  bool InHeadNoscriptMode();
  bool AfterHeadMode();
  bool TextMode();
  bool AfterBodyMode();
  bool InFramesetMode();
  bool AfterFramesetMode();
  bool AfterAfterBodyMode();
  bool AfterAfterFramesetMode();

  // --- tree_builder_body.cpp: in body, and the adoption agency.
  bool InBodyMode();
  // Adds to the html or body element each attribute of the token it does not have.
  void MergeAttributes(NodeIndex node);
  bool InBodyStartTag();
  bool InBodyEndTag();
  void InBodyCharacters();
  bool AdoptionAgency();  // false: act as for any other end tag
  void AnyOtherEndTag();
  void SelectStartTag();
  void OptionStartTag(bool optgroup);

  // --- tree_builder_table.cpp: tables and templates.
  bool InTableMode();
  bool InTableTextMode();
  bool InCaptionMode();
  bool InColumnGroupMode();
  bool InTableBodyMode();
  bool InRowMode();
  bool InCellMode();
  bool InTemplateMode();
  void ClearStackBackTo(std::initializer_list<Tag> tags);
  void CloseCell();
  void FlushPendingTableText();

  // --- tree_builder_foreign.cpp: SVG and MathML.
  void ForeignContent();
  void InsertForeignFromToken(Namespace ns);

  // --- selected_content.cpp: option elements cloned into selectedcontent.
  void NoteInserted(NodeIndex element, NodeIndex parent);
  void OptionPopped(NodeIndex option);
  NodeIndex CloneSubtree(NodeIndex original);

  // --- the state.
  TextView page_;
  Keep keep_;
  Tokenizer tokenizer_;
  Token token_;
  Tag tag_ = Tag::Other;  // the token's tag name, for tags
  TextView text_;         // a Characters token's characters not yet processed

  Document document_;
  std::vector<Node>& nodes_;
  std::vector<NodeInfo> info_;
  std::vector<Slot> slotOfNode_;
  std::vector<std::uint8_t> inFormattingList_;
  OpenElements open_;
  FormattingElements formatting_;
  std::vector<Mode> templateModes_;
  std::unordered_map<Text, std::uint32_t> otherNames_;
  std::vector<SelectState> selects_;

  Mode mode_ = Mode::Initial;
  Mode originalMode_ = Mode::Initial;
  NodeIndex head_ = kNoNode;
  NodeIndex form_ = kNoNode;
  bool framesetOk_ = true;
  bool fosterParenting_ = false;
  bool skipNewline_ = false;  // after pre, listing and textarea start tags
  bool cdataAllowed_ = false;
  bool detached_ = false;     // some nodes left the tree: compact at the end
  bool done_ = false;
  std::vector<NodeIndex> clones_;  // the adoption agency's, reused
  std::unordered_map<NodeIndex, std::unordered_set<Text>> mergedNames_;  // MergeAttributes' names of each element
  std::vector<NodeIndex> keptText_;  // Text and Comment nodes kept with form text only
  std::vector<NodeIndex> closed_;    // Keep::Forms: elements popped since the last token
  std::vector<NodeIndex> freeNodes_;  // Keep::Forms: places of dropped elements, for new nodes
  std::size_t created_ = 0;           // nodes made, dropped ones among them
  Text pendingTableText_;
  bool pendingTableTextHasOther_ = false;
};

}  // namespace pelmet::browser
