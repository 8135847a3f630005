// What every parsed Document must be, whatever the page: a well-formed tree
// (each node reached once, from the document or a template's contents, its
// links agreeing both ways), parserForm only on form-associated elements
// and only pointing at form elements, and, when only form text is kept, no
// other text. For the tree builder's tests and its fuzzer.
#pragma once

#include <string>
#include <vector>

#include "browser/document.hpp"

namespace pelmet::testing {

// The first broken rule, or "" when there is none.
inline std::string BrokenTreeRule(const browser::Document& document, browser::Keep keep) {
  using browser::kNoNode;
  using browser::NodeIndex;
  using browser::NodeKind;
  using browser::Tag;
  const auto nodes = document.Nodes();
  if (nodes.empty() || nodes[0].kind != NodeKind::Document) return "node 0 is not the document";
  std::vector<int> reached(nodes.size(), 0);
  // Roots: the document, then each template's contents as its template is reached.
  std::vector<std::pair<NodeIndex, bool>> pending{{browser::Document::kRoot, false}};
  reached[0] = 1;
  while (!pending.empty()) {
    const auto [parent, underFormText] = pending.back();
    pending.pop_back();
    const browser::Node& node = nodes[parent];
    NodeIndex previous = kNoNode;
    for (NodeIndex child = node.firstChild; child != kNoNode; child = nodes[child].nextSibling) {
      if (child >= nodes.size()) return "a child link leaves the nodes";
      if (++reached[child] > 1) return "node " + std::to_string(child) + " is reached twice";
      const browser::Node& childNode = nodes[child];
      if (childNode.parent != parent) return "node " + std::to_string(child) + " names another parent";
      if (childNode.previousSibling != previous) return "node " + std::to_string(child) + " has a wrong previous sibling";
      if (childNode.kind == NodeKind::Document || childNode.kind == NodeKind::TemplateContents)
        return "a document or template contents node is a child";
      if (childNode.kind != NodeKind::Element && childNode.firstChild != kNoNode) return "a leaf node has children";
      if (keep != browser::Keep::Everything) {
        if (childNode.kind == NodeKind::Comment || childNode.kind == NodeKind::DocumentType)
          return "a comment or DOCTYPE is kept with form text only";
        if (childNode.kind == NodeKind::Text && !underFormText) return "text outside option and textarea is kept";
      }
      if (childNode.kind == NodeKind::Text && document.Data(childNode).empty()) return "an empty Text node";
      if (childNode.kind == NodeKind::Element) {
        if (document.Name(childNode).empty()) return "an element without a name";
        if (childNode.templateContents != kNoNode) {
          const NodeIndex contents = childNode.templateContents;
          if (!childNode.Is(Tag::Template)) return "template contents on an element other than template";
          if (contents >= nodes.size() || nodes[contents].kind != NodeKind::TemplateContents ||
              nodes[contents].parent != kNoNode)
            return "a template's contents is not a parentless contents node";
          if (++reached[contents] > 1) return "template contents reached twice";
          pending.emplace_back(contents, false);
        } else if (childNode.Is(Tag::Template)) {
          return "a template without contents";
        }
        if (childNode.parserForm != kNoNode) {
          if (childNode.parserForm >= nodes.size() || !nodes[childNode.parserForm].Is(Tag::Form))
            return "parserForm of node " + std::to_string(child) + " is not a form element";
          switch (childNode.ns == browser::Namespace::Html ? childNode.tag : Tag::Other) {
            case Tag::Button: case Tag::Fieldset: case Tag::Input: case Tag::Object: case Tag::Output:
            case Tag::Select: case Tag::Textarea: case Tag::Img:
              break;
            default:
              return "node " + std::to_string(child) + " has a parserForm but is not form-associated";
          }
        }
        pending.emplace_back(child, underFormText || childNode.Is(Tag::Option) || childNode.Is(Tag::Textarea));
      }
      previous = child;
    }
    if (node.lastChild != previous) return "node " + std::to_string(parent) + " has a wrong last child";
  }
  for (NodeIndex index = 0; index < nodes.size(); ++index)
    if (reached[index] != 1) return "node " + std::to_string(index) + " is not in the tree";
  return "";
}

}  // namespace pelmet::testing
