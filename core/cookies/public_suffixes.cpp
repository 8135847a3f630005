/*
 * Finds where a host's public suffix starts by walking a generated tree of labels from the host's
 * last label leftwards. Each node's children are a sorted run of kSuffixNodes, found by binary
 * search on their text in kSuffixLabels. IsPublicSuffix and RegistrableDomain both build on that
 * start offset.
 */
#include "cookies/public_suffixes.hpp"

#include <algorithm>
#include <cstdint>
#include <span>

namespace pelmet::cookies {
namespace {

// One tree label: its text's span in kSuffixLabels, its children's run in kSuffixNodes, and its
// kRule and kException flags. Node 0 is the root.
struct SuffixNode {
  std::uint32_t labelOffset;
  std::uint8_t labelLength;
  std::uint32_t firstChild;
  std::uint16_t childCount;
  std::uint8_t kind;
};
constexpr std::uint8_t kRule = 1;
constexpr std::uint8_t kException = 2;

#include "cookies/public_suffix_table.inc"

std::string_view LabelOf(const SuffixNode& node) noexcept {
  return {kSuffixLabels + node.labelOffset, node.labelLength};
}

// The child of `node` labelled `label`, or null.
const SuffixNode* ChildOf(const SuffixNode& node, std::string_view label) noexcept {
  const std::span<const SuffixNode> children(kSuffixNodes + node.firstChild, node.childCount);
  const auto found = std::lower_bound(children.begin(), children.end(), label,
                                      [](const SuffixNode& child, std::string_view wanted) {
                                        return LabelOf(child) < wanted;
                                      });
  return found != children.end() && LabelOf(*found) == label ? &*found : nullptr;
}

}  // namespace

std::size_t PublicSuffixStart(std::string_view host) noexcept {
  // Only the end is cut, so offsets found here hold for the original host as well.
  if (!host.empty() && host.back() == '.') host.remove_suffix(1);
  // Walk the tree from the last label leftwards; `suffixStart` is where the
  // longest rule matched so far begins (the default rule: the last label).
  std::size_t labelEnd = host.size();
  std::size_t suffixStart = host.rfind('.') == std::string_view::npos ? 0 : host.rfind('.') + 1;
  const SuffixNode* node = &kSuffixNodes[0];
  while (true) {
    const std::size_t dot = labelEnd == 0 ? std::string_view::npos : host.rfind('.', labelEnd - 1);
    const std::size_t labelStart = dot == std::string_view::npos ? 0 : dot + 1;
    const std::string_view label = host.substr(labelStart, labelEnd - labelStart);
    // A "*" rule under this node covers any label here, so the suffix reaches at least to this
    // label's start.
    if (const SuffixNode* wildcard = ChildOf(*node, "*"); wildcard && (wildcard->kind & kRule))
      suffixStart = std::min(suffixStart, labelStart);
    const SuffixNode* child = ChildOf(*node, label);
    if (!child) break;
    // An exception makes the rule it names one label shorter, and wins.
    if (child->kind & kException) return labelEnd == host.size() ? host.size() : labelEnd + 1;
    if (child->kind & kRule) suffixStart = std::min(suffixStart, labelStart);
    if (dot == std::string_view::npos) break;
    node = child;
    labelEnd = dot;
  }
  return suffixStart;
}

bool IsPublicSuffix(std::string_view domain) noexcept { return PublicSuffixStart(domain) == 0; }

std::string_view RegistrableDomain(std::string_view host) noexcept {
  const std::size_t start = PublicSuffixStart(host);
  // A start below 2 leaves no room for a label and a dot before the suffix.
  if (start < 2) return host;
  const std::size_t dot = host.rfind('.', start - 2);
  return dot == std::string_view::npos ? host : host.substr(dot + 1);
}

}  // namespace pelmet::cookies
