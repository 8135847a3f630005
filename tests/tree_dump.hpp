// html5lib-tests' tree-construction format: reading a .dat file's cases and
// writing a parsed Document as their "#document" dump ("| <html>" lines).
// Input and dumps are UTF-8; lone surrogates travel as their three-byte
// forms, as the files carry them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "browser/document.hpp"

namespace pelmet::testing {

// One test case of a .dat file; fragment and scriptOn are set when the case has a
// #document-fragment or #script-on section, and document stays empty when there is no #document
// section.
struct DatCase {
  std::size_t line = 0;  // of its #data line
  std::string data;
  std::string document;  // the expected dump, without the last newline
  bool fragment = false;
  bool scriptOn = false;
};

// Cases are separated by a blank line before "#data"; each chunk is cut from the whole file, read
// as bytes.
inline std::vector<DatCase> ReadDatCases(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  std::vector<DatCase> cases;
  // If the file does not begin with "#data\n", the first case starts after the first separator's
  // two newlines.
  std::size_t start = text.rfind("#data\n", 0) == 0 ? 0 : text.find("\n\n#data\n");
  if (start != 0 && start != std::string::npos) start += 2;
  while (start != std::string::npos && start < text.size()) {
    std::size_t end = text.find("\n\n#data\n", start);
    // A chunk runs through the newline ending its last line (end + 1), leaving out the blank
    // separator line; the last chunk runs to the end of the file.
    const std::string chunk = text.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
    DatCase dat;
    dat.line = static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(start), '\n')) + 1;
    const std::size_t errors = chunk.find("\n#errors\n");
    // The 6 skips "#data\n"; data ends before the newline that precedes "#errors", so it has no
    // trailing newline.
    dat.data = chunk.substr(6, errors - 6);
    // Starting at the newline before "#errors" lets each section search match a header only at the
    // start of a line.
    const std::string_view rest = std::string_view(chunk).substr(errors);
    dat.fragment = rest.find("\n#document-fragment\n") != std::string_view::npos;
    dat.scriptOn = rest.find("\n#script-on\n") != std::string_view::npos;
    const std::size_t document = rest.find("\n#document\n");
    if (document != std::string_view::npos) {
      // The 11 skips "\n#document\n"; trailing newlines are then trimmed from the dump.
      std::string_view dump = rest.substr(document + 11);
      while (!dump.empty() && dump.back() == '\n') dump.remove_suffix(1);
      dat.document = dump;
    }
    cases.push_back(std::move(dat));
    // Skips the separator's two newlines so the next chunk starts at "#data".
    start = end == std::string::npos ? end : end + 2;
  }
  return cases;
}

// UTF-8 to UTF-16, taking three-byte surrogates as they are and any other
// malformed byte as U+FFFD.
inline Text Utf16(std::string_view utf8) {
  Text out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    // The sequence length comes from the lead byte alone; a continuation byte (0x80 to 0xBF) gives
    // 0.
    const std::size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 0;
    // A stray continuation byte, or a sequence cut off by the end of the input, becomes one U+FFFD
    // and advances one byte.
    if (length == 0 || i + length > utf8.size()) {
      out += u'\uFFFD';
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload bits (0x1F, 0x0F or 0x07); continuation bytes are not
    // checked, and only their low six bits are taken. For example, C3 A9 gives (0x03 << 6) | 0x29
    // = U+00E9.
    char32_t c = length == 1 ? byte : byte & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    // Code points above the BMP become a surrogate pair: U+1F600 gives 0xF600, so 0xD83D and
    // 0xDE00. A three-byte surrogate such as ED A0 80 decodes to 0xD800 and is stored as that
    // single unit.
    if (c >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
    i += length;
  }
  return out;
}

inline std::string Utf8(TextView text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // Only a high surrogate followed by a low one is joined, and ++i consumes the low one; a lone
    // surrogate falls to the three-byte branch.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// An attribute as the dump names it: the namespaced attributes of foreign
// elements as "xlink href", "xml lang", "xmlns xlink".
inline std::string DumpAttributeName(const browser::Node& element, TextView name) {
  // HTML elements' attribute names are always dumped unchanged.
  if (element.ns != browser::Namespace::Html) {
    static constexpr std::u16string_view kNamespaced[] = {
        u"xlink:actuate", u"xlink:arcrole", u"xlink:href", u"xlink:role", u"xlink:show", u"xlink:title",
        u"xlink:type",    u"xml:lang",      u"xml:space",  u"xmlns:xlink"};
    if (name == u"xmlns") return "xmlns xmlns";
    for (const std::u16string_view namespaced : kNamespaced)
      if (name == namespaced) {
        std::string dumped = Utf8(name);
        // The colon becomes a space: "xlink:href" is dumped as "xlink href".
        dumped[dumped.find(':')] = ' ';
        return dumped;
      }
  }
  return Utf8(name);
}

// With `formText`, as the dump would be if only the text under option and
// textarea elements were kept (no other text, comments or DOCTYPE) and the
// attributes Keep::FormText keeps;
// `underFormText` says whether `parent` is in such an element.
inline void DumpChildren(const browser::Document& document, browser::NodeIndex parent, std::size_t depth,
                         std::string& out, bool formText = false, bool underFormText = false) {
  using browser::NodeKind;
  for (browser::NodeIndex child = document[parent].firstChild; child != browser::kNoNode;
       child = document[child].nextSibling) {
    const browser::Node& node = document[child];
    // With formText set, comments and the DOCTYPE are never dumped, and text is dumped only under
    // an option or textarea.
    if (formText && (node.kind == NodeKind::Comment || node.kind == NodeKind::DocumentType ||
                     (node.kind == NodeKind::Text && !underFormText)))
      continue;
    out += "\n| ";
    out.append(2 * depth, ' ');
    switch (node.kind) {
      case NodeKind::Element: {
        out += '<';
        if (node.ns == browser::Namespace::Svg) out += "svg ";
        if (node.ns == browser::Namespace::MathMl) out += "math ";
        out += Utf8(document.Name(node)) + '>';
        std::vector<std::pair<std::string, std::string>> attributes;
        // Elements for which KeepsAllAttributes is false show only their id, matching what
        // Keep::FormText keeps.
        const bool allAttributes = !formText || browser::KeepsAllAttributes(node.ns, node.tag);
        for (const browser::AttributeView attribute : document.Attributes(node))
          if (allAttributes || attribute.name == u"id")
            attributes.emplace_back(DumpAttributeName(node, attribute.name), Utf8(attribute.value));
        // Attributes are listed sorted by their dumped name, not in source order.
        std::sort(attributes.begin(), attributes.end());
        for (const auto& [name, value] : attributes) {
          out += "\n| ";
          out.append(2 * depth + 2, ' ');
          out += name + "=\"" + value + '"';
        }
        // Template contents go on a "content" line one level below the template, with the
        // contents' children two levels below it; underFormText restarts as false, so an option
        // around a template does not make the template's text form text.
        if (node.templateContents != browser::kNoNode) {
          out += "\n| ";
          out.append(2 * depth + 2, ' ');
          out += "content";
          DumpChildren(document, node.templateContents, depth + 2, out, formText, false);
        }
        break;
      }
      case NodeKind::Text:
        out += '"' + Utf8(document.Data(node)) + '"';
        break;
      case NodeKind::Comment:
        out += "<!-- " + Utf8(document.Data(node)) + " -->";
        break;
      case NodeKind::DocumentType:
        out += "<!DOCTYPE " + Utf8(document.Name(node));
        // The public and system identifiers are shown, both quoted, only when at least one of them
        // is non-empty.
        if (!document.PublicId().empty() || !document.SystemId().empty())
          out += " \"" + Utf8(document.PublicId()) + "\" \"" + Utf8(document.SystemId()) + '"';
        out += '>';
        break;
      default:
        break;
    }
    // Only elements have their children dumped; entering an option or textarea marks everything
    // beneath it as form text.
    if (node.kind == NodeKind::Element)
      DumpChildren(document, child, depth + 1, out, formText,
                   underFormText || node.Is(browser::Tag::Option) || node.Is(browser::Tag::Textarea));
  }
}

// The "#document" dump of `document`, without a last newline.
inline std::string DumpTree(const browser::Document& document, bool formText = false) {
  std::string out;
  DumpChildren(document, browser::Document::kRoot, 0, out, formText);
  // Every dumped line begins with "\n", so the first character is dropped; an empty document gives
  // "".
  return out.empty() ? out : out.substr(1);
}

}  // namespace pelmet::testing
