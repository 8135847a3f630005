// A page parsed as a browser parses it with scripting disabled (the HTML
// standard's tree construction, 13.2.6), kept as far as form rules need it:
// every element with its namespace, attributes (see Keep) and place in the tree, the
// form each form-associated element was associated with by the parser, and
// the text under option and textarea elements.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "browser/html_tokenizer.hpp"
#include "browser/tag_names.hpp"
#include "pelmet/text.hpp"

namespace pelmet::browser {

using NodeIndex = std::uint32_t;
inline constexpr NodeIndex kNoNode = std::numeric_limits<NodeIndex>::max();
inline constexpr std::uint32_t kNoText = std::numeric_limits<std::uint32_t>::max();

// Comment and DocumentType nodes are kept only when everything is asked for.
enum class NodeKind : std::uint8_t { Document, Element, Text, TemplateContents, Comment, DocumentType };
enum class Namespace : std::uint8_t { Html, Svg, MathMl };

struct Node {
  NodeKind kind = NodeKind::Element;
  Namespace ns = Namespace::Html;
  // An element's tag as the tree rules name it (Tag::Other for any other
  // name), from its lower-case name whatever its namespace: compare it
  // together with `ns`.
  Tag tag = Tag::Other;
  NodeIndex parent = kNoNode;
  NodeIndex firstChild = kNoNode;
  NodeIndex lastChild = kNoNode;
  NodeIndex previousSibling = kNoNode;
  NodeIndex nextSibling = kNoNode;
  // A template element's contents: a TemplateContents node outside the tree
  // (no parent), as the DOM keeps them.
  NodeIndex templateContents = kNoNode;
  // The form element the parser associated this form-associated element
  // with through its form element pointer; kNoNode when it did not.
  NodeIndex parserForm = kNoNode;
  // Where its start tag begins in the page text: for an element the parser
  // implied (html, tbody), where the token that implied it begins; a
  // formatting element the parser opens again keeps its start tag's; for
  // text, where its first characters are.
  std::size_t position = 0;
  // The rest is held by the document, so that a node stays small (a page
  // makes hundreds of thousands) and costs no allocation of its own; read
  // them with Document::Name, Attributes and Data.
  // An element's local name (lower-cased for HTML elements, with the
  // standard's case for SVG (foreignObject) and MathML), a DocumentType's
  // name: its number among the document's names.
  std::uint32_t name = 0;
  // An element's attributes: `attributeCount` of the document's from `firstAttribute`.
  std::uint32_t firstAttribute = 0;
  std::uint32_t attributeCount = 0;
  // A Text node's characters, a Comment's text: its number among the
  // document's texts (kNoText: none).
  std::uint32_t data = kNoText;

  bool Is(Tag htmlTag) const noexcept { return kind == NodeKind::Element && ns == Namespace::Html && tag == htmlTag; }
};

// An attribute as the document gives it: views of the document's own copy.
struct AttributeView {
  TextView name;
  TextView value;
};

// The mode the DOCTYPE (or its absence) puts the document in.
enum class DocumentMode : std::uint8_t { NoQuirks, LimitedQuirks, Quirks };

class Document {
 public:
  // The document node is node 0.
  static constexpr NodeIndex kRoot = 0;

  Document();

  const Node& operator[](NodeIndex index) const noexcept { return nodes_[index]; }
  std::span<const Node> Nodes() const noexcept { return nodes_; }
  DocumentMode Mode() const noexcept { return mode_; }
  // The DOCTYPE's identifiers, when one was kept.
  const Text& PublicId() const noexcept { return publicId_; }
  const Text& SystemId() const noexcept { return systemId_; }

  // An element's local name; a DocumentType's name.
  TextView Name(const Node& node) const noexcept { return names_[node.name]; }
  // An element's attributes, in source order. SVG and MathML attributes
  // have the standard's case (viewBox, definitionURL); namespaced ones keep
  // their qualified name (xlink:href, xml:lang, xmlns:xlink).
  class AttributeRange;
  AttributeRange Attributes(const Node& node) const noexcept;
  // The value of the element's attribute of that name, if it has one.
  std::optional<TextView> AttributeValue(const Node& node, TextView name) const noexcept;
  // A Text node's characters (kept under option and textarea elements only,
  // unless everything is kept); a Comment's text; empty for other nodes.
  const Text& Data(const Node& node) const noexcept;

  // For the tree builder.
  std::vector<Node>& MutableNodes() noexcept { return nodes_; }
  void SetMode(DocumentMode mode) noexcept { mode_ = mode; }
  void SetDoctypeIds(Text publicId, Text systemId) {
    publicId_ = std::move(publicId);
    systemId_ = std::move(systemId);
  }
  // Room for this many attributes, units of their names and values, and
  // texts: reserved room never written is never touched, while growing
  // moves all before.
  void Reserve(std::size_t attributes, std::size_t attributeUnits, std::size_t texts) {
    attributes_.reserve(attributes);
    attributeText_.reserve(attributeUnits);
    texts_.reserve(texts);
  }
  // The number of a name: an HTML tag's own (NameOf(tag) is name number
  // `tag`), any other name's given on first sight.
  std::uint32_t NameNumber(TextView name, Tag tag);
  // Gives the node a copy of these attributes, after those of the document;
  // with `formRulesOnly`, of those IsReadByFormRules names alone.
  void SetAttributes(Node& node, std::span<const Attribute> attributes, bool formRulesOnly = false);
  // Adds one to the node's attributes.
  void AddAttribute(NodeIndex node, const Attribute& attribute);
  // The node's text, made on first use.
  Text& MutableData(Node& node);

 private:
  std::vector<Node> nodes_;
  DocumentMode mode_ = DocumentMode::NoQuirks;
  Text publicId_;
  Text systemId_;
  std::vector<Text> names_;
  std::unordered_map<Text, std::uint32_t> otherNames_;
  // Attributes as places in one text of all their names and values: a few
  // numbers each and no allocation, where most pages' attributes are many
  // and short.
  struct StoredAttribute {
    std::uint32_t nameStart;
    std::uint32_t nameLength;
    std::uint32_t valueStart;
    std::uint32_t valueLength;
  };
  AttributeView View(const StoredAttribute& stored) const noexcept {
    return {TextView(attributeText_).substr(stored.nameStart, stored.nameLength),
            TextView(attributeText_).substr(stored.valueStart, stored.valueLength)};
  }
  std::uint32_t KeepAttributeText(TextView text);
  std::vector<StoredAttribute> attributes_;
  // The room of each node's range that AddAttribute moved to the end.
  std::unordered_map<NodeIndex, std::uint32_t> grownRooms_;
  Text attributeText_;
  std::vector<Text> texts_;
};

// An element's attributes as views of the document's text, in order: a
// plain range (a transformed view of a span is more than some compilers'
// standard libraries take together).
class Document::AttributeRange {
 public:
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = AttributeView;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = AttributeView;

    Iterator() = default;
    Iterator(const Document* document, const StoredAttribute* at) noexcept : document_(document), at_(at) {}
    AttributeView operator*() const noexcept { return document_->View(*at_); }
    Iterator& operator++() noexcept {
      ++at_;
      return *this;
    }
    Iterator operator++(int) noexcept {
      Iterator before = *this;
      ++at_;
      return before;
    }
    bool operator==(const Iterator& other) const noexcept { return at_ == other.at_; }

   private:
    const Document* document_ = nullptr;
    const StoredAttribute* at_ = nullptr;
  };

  AttributeRange(const Document* document, const StoredAttribute* first, std::size_t count) noexcept
      : document_(document), first_(first), count_(count) {}
  Iterator begin() const noexcept { return {document_, first_}; }
  Iterator end() const noexcept { return {document_, first_ + count_}; }
  std::size_t size() const noexcept { return count_; }

 private:
  const Document* document_;
  const StoredAttribute* first_;
  std::size_t count_;
};

inline Document::AttributeRange Document::Attributes(const Node& node) const noexcept {
  return {this, attributes_.data() + node.firstAttribute, node.attributeCount};
}

// What the tree keeps beside its elements.
enum class Keep : std::uint8_t {
  FormText,    // Text nodes under option and textarea elements only; all the
               // attributes of the elements KeepsAllAttributes names, the id
               // alone of the others
  Everything,  // every Text node, Comment and the DocumentType, as the DOM has them
  Forms,       // what the form reading reads: as FormText, but an element no
               // form rule can reach (see IsPrunable in tree_builder.cpp) is
               // dropped once it is closed and empty, and its place reused
};

// Whether a tree keeping form text keeps all of an element's attributes:
// those whose attributes the form rules read (forms, controls, options,
// optgroups, fieldsets, base) or the tree rules read after the element is
// made (object and output, which the form element pointer passes over when
// they name their form; formatting elements, compared and cloned; html and
// body, which later tags add attributes to), and every SVG and MathML
// element. Of any other element only its id is kept, all the form rules ask
// of it: the attributes most elements of a page carry (class, href, src,
// style) are then never copied out of the tokens.
bool KeepsAllAttributes(Namespace ns, Tag tag) noexcept;

// Whether a tree keeping the forms (Keep::Forms) keeps only the attributes
// IsReadByFormRules names of an element KeepsAllAttributes keeps all of:
// forms, controls, options, optgroups, fieldsets, base, object and output,
// whose other attributes (class, maxlength, placeholder, style) no rule reads.
bool KeepsFormRuleAttributesOnly(Namespace ns, Tag tag) noexcept;
// The attributes the form and tree rules read of those elements.
bool IsReadByFormRules(TextView attributeName) noexcept;

// A page whose tree would hold more nodes than the page has characters
// (plus 65,536): only markup built to multiply formatting elements, which
// the standard recreates after each place they were closed, comes to that.
class DocumentTooLarge : public std::length_error {
 public:
  DocumentTooLarge() : std::length_error("the page's tree would hold more nodes than it has characters") {}
};

// Parses `page` as the HTML standard's tree construction does for a
// document with scripting disabled (noscript content is markup). Throws
// DocumentTooLarge.
Document ParseDocument(TextView page, Keep keep = Keep::FormText);

}  // namespace pelmet::browser
