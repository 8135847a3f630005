// The rules for parsing tokens in foreign content (SVG and MathML), and the
// standard's case adjustments of SVG tag names and SVG and MathML attribute
// names.
#include <algorithm>
#include <iterator>
#include <string_view>

#include "browser/tree_builder.hpp"
#include "text/ascii.hpp"

namespace pelmet::browser {
namespace {

// One name whose case is adjusted: the lower-case spelling a token carries and the mixed-case
// spelling stored.
struct Rename {
  std::u16string_view lower;
  std::u16string_view adjusted;
};

// Sorted by the lower-case name.
constexpr Rename kSvgTagNames[] = {
    {u"altglyph", u"altGlyph"},
    {u"altglyphdef", u"altGlyphDef"},
    {u"altglyphitem", u"altGlyphItem"},
    {u"animatecolor", u"animateColor"},
    {u"animatemotion", u"animateMotion"},
    {u"animatetransform", u"animateTransform"},
    {u"clippath", u"clipPath"},
    {u"feblend", u"feBlend"},
    {u"fecolormatrix", u"feColorMatrix"},
    {u"fecomponenttransfer", u"feComponentTransfer"},
    {u"fecomposite", u"feComposite"},
    {u"feconvolvematrix", u"feConvolveMatrix"},
    {u"fediffuselighting", u"feDiffuseLighting"},
    {u"fedisplacementmap", u"feDisplacementMap"},
    {u"fedistantlight", u"feDistantLight"},
    {u"fedropshadow", u"feDropShadow"},
    {u"feflood", u"feFlood"},
    {u"fefunca", u"feFuncA"},
    {u"fefuncb", u"feFuncB"},
    {u"fefuncg", u"feFuncG"},
    {u"fefuncr", u"feFuncR"},
    {u"fegaussianblur", u"feGaussianBlur"},
    {u"feimage", u"feImage"},
    {u"femerge", u"feMerge"},
    {u"femergenode", u"feMergeNode"},
    {u"femorphology", u"feMorphology"},
    {u"feoffset", u"feOffset"},
    {u"fepointlight", u"fePointLight"},
    {u"fespecularlighting", u"feSpecularLighting"},
    {u"fespotlight", u"feSpotLight"},
    {u"fetile", u"feTile"},
    {u"feturbulence", u"feTurbulence"},
    {u"foreignobject", u"foreignObject"},
    {u"glyphref", u"glyphRef"},
    {u"lineargradient", u"linearGradient"},
    {u"radialgradient", u"radialGradient"},
    {u"textpath", u"textPath"},
};

// Must stay sorted by the lower-case name like the tag table, since Find searches by halving; an
// entry out of order would not be found.
constexpr Rename kSvgAttributeNames[] = {
    {u"attributename", u"attributeName"},
    {u"attributetype", u"attributeType"},
    {u"basefrequency", u"baseFrequency"},
    {u"baseprofile", u"baseProfile"},
    {u"calcmode", u"calcMode"},
    {u"clippathunits", u"clipPathUnits"},
    {u"diffuseconstant", u"diffuseConstant"},
    {u"edgemode", u"edgeMode"},
    {u"filterunits", u"filterUnits"},
    {u"glyphref", u"glyphRef"},
    {u"gradienttransform", u"gradientTransform"},
    {u"gradientunits", u"gradientUnits"},
    {u"kernelmatrix", u"kernelMatrix"},
    {u"kernelunitlength", u"kernelUnitLength"},
    {u"keypoints", u"keyPoints"},
    {u"keysplines", u"keySplines"},
    {u"keytimes", u"keyTimes"},
    {u"lengthadjust", u"lengthAdjust"},
    {u"limitingconeangle", u"limitingConeAngle"},
    {u"markerheight", u"markerHeight"},
    {u"markerunits", u"markerUnits"},
    {u"markerwidth", u"markerWidth"},
    {u"maskcontentunits", u"maskContentUnits"},
    {u"maskunits", u"maskUnits"},
    {u"numoctaves", u"numOctaves"},
    {u"pathlength", u"pathLength"},
    {u"patterncontentunits", u"patternContentUnits"},
    {u"patterntransform", u"patternTransform"},
    {u"patternunits", u"patternUnits"},
    {u"pointsatx", u"pointsAtX"},
    {u"pointsaty", u"pointsAtY"},
    {u"pointsatz", u"pointsAtZ"},
    {u"preservealpha", u"preserveAlpha"},
    {u"preserveaspectratio", u"preserveAspectRatio"},
    {u"primitiveunits", u"primitiveUnits"},
    {u"refx", u"refX"},
    {u"refy", u"refY"},
    {u"repeatcount", u"repeatCount"},
    {u"repeatdur", u"repeatDur"},
    {u"requiredextensions", u"requiredExtensions"},
    {u"requiredfeatures", u"requiredFeatures"},
    {u"specularconstant", u"specularConstant"},
    {u"specularexponent", u"specularExponent"},
    {u"spreadmethod", u"spreadMethod"},
    {u"startoffset", u"startOffset"},
    {u"stddeviation", u"stdDeviation"},
    {u"stitchtiles", u"stitchTiles"},
    {u"surfacescale", u"surfaceScale"},
    {u"systemlanguage", u"systemLanguage"},
    {u"tablevalues", u"tableValues"},
    {u"targetx", u"targetX"},
    {u"targety", u"targetY"},
    {u"textlength", u"textLength"},
    {u"viewbox", u"viewBox"},
    {u"viewtarget", u"viewTarget"},
    {u"xchannelselector", u"xChannelSelector"},
    {u"ychannelselector", u"yChannelSelector"},
    {u"zoomandpan", u"zoomAndPan"},
};

// Binary search over a sorted table; the entry is returned only when its lower spelling equals the
// name exactly, else null, so foreignobject is found but ForeignObject is not.
template <std::size_t N>
const Rename* Find(const Rename (&table)[N], TextView lower) noexcept {
  const auto at = std::lower_bound(std::begin(table), std::end(table), lower,
                                   [](const Rename& rename, TextView name) { return rename.lower < name; });
  return at != std::end(table) && at->lower == lower ? at : nullptr;
}

// Start tags that end foreign content: the current node is popped down to
// HTML content, where the tag is read again.
bool BreaksOut(Tag tag) noexcept {
  switch (tag) {
    case Tag::B: case Tag::Big: case Tag::Blockquote: case Tag::Body: case Tag::Br: case Tag::Center:
    case Tag::Code: case Tag::Dd: case Tag::Div: case Tag::Dl: case Tag::Dt: case Tag::Em: case Tag::Embed:
    case Tag::H1: case Tag::H2: case Tag::H3: case Tag::H4: case Tag::H5: case Tag::H6: case Tag::Head:
    case Tag::Hr: case Tag::I: case Tag::Img: case Tag::Li: case Tag::Listing: case Tag::Menu: case Tag::Meta:
    case Tag::Nobr: case Tag::Ol: case Tag::P: case Tag::Pre: case Tag::Ruby: case Tag::S: case Tag::Small:
    case Tag::Span: case Tag::Strong: case Tag::Strike: case Tag::Sub: case Tag::Sup: case Tag::Table:
    case Tag::Tt: case Tag::U: case Tag::Ul: case Tag::Var:
      return true;
    default:
      return false;
  }
}

// Only the exact names color, face and size count: a font with any of them leaves foreign content,
// a bare font stays in it.
bool HasFontAttribute(const std::vector<Attribute>& attributes) noexcept {
  for (const Attribute& attribute : attributes)
    if (attribute.name == u"color" || attribute.name == u"face" || attribute.name == u"size") return true;
  return false;
}

}  // namespace

void TreeBuilder::InsertForeignFromToken(Namespace ns) {
  // Attributes and SVG tag names take the case the standard gives them;
  // namespaced attributes (xlink:href) keep their qualified names.
  for (Attribute& attribute : token_.attributes) {
    if (ns == Namespace::MathMl && attribute.name == u"definitionurl") {
      attribute.name = u"definitionURL";
    } else if (ns == Namespace::Svg) {
      if (const Rename* rename = Find(kSvgAttributeNames, attribute.name)) attribute.name = rename->adjusted;
    }
  }
  // Taken from the token's own name before the SVG rename, so the element keeps a number for its
  // lower-case spelling beside the one for its adjusted name: clippath gets numbers for both
  // clippath and clipPath.
  const std::uint32_t number = NameNumber(token_.name, tag_);
  TextView name = token_.name;
  if (ns == Namespace::Svg)
    if (const Rename* rename = Find(kSvgTagNames, name)) name = rename->adjusted;
  // Found before the element is created because the place's parent is passed to CreateElement.
  const Place place = AppropriatePlace();
  const NodeIndex element = CreateElement(ns, tag_, document_.NameNumber(name, tag_), number, token_.attributes,
                                          token_.position, place.parent);
  InsertAt(place, element);
  PushElement(element);
  // A self-closing foreign element is popped at once and gets no children.
  if (token_.selfClosing) PopCurrent();
}

// Start and end tags that leave foreign content break out of the switch to the popping loop at its
// end; every other path returns from inside it.
void TreeBuilder::ForeignContent() {
  switch (token_.kind) {
    // Unlike the body mode, a NUL here is replaced by U+FFFD instead of dropped; only characters
    // that are neither white space nor NUL clear the frameset flag, so a token of a NUL and a
    // space keeps it.
    case TokenKind::Characters: {
      bool other = false;
      Text replaced;
      for (const char16_t c : text_) {
        if (c == u'\0') {
          replaced += u'\uFFFD';
          continue;
        }
        if (!IsHtmlSpace(c)) other = true;
        replaced += c;
      }
      InsertText(replaced);
      if (other) framesetOk_ = false;
      text_ = {};
      return;
    }
    case TokenKind::Comment:
      InsertComment(AppropriatePlace());
      return;
    case TokenKind::Doctype:
      return;
    case TokenKind::StartTag:
      if (BreaksOut(tag_) || (tag_ == Tag::Font && HasFontAttribute(token_.attributes))) break;
      // The new element takes the namespace of the current node, so a circle inside svg becomes an
      // SVG element.
      InsertForeignFromToken(open_.NamespaceOf(open_.Top()));
      return;
    case TokenKind::EndTag: {
      // End tags of br and p also leave foreign content and then follow the HTML rules of the
      // current mode.
      if (tag_ == Tag::Br || tag_ == Tag::P) break;
      // An SVG script end tag only pops the script element; nothing is run.
      if (tag_ == Tag::Script && open_.NamespaceOf(open_.Top()) == Namespace::Svg &&
          nodes_[open_.CurrentNode()].tag == Tag::Script) {
        PopCurrent();
        return;
      }
      // The walk down the stack pops to the nearest foreign element of that
      // name (in any case) unless it meets an HTML element first; there the
      // token goes by the HTML rules.
      std::uint32_t name = static_cast<std::uint32_t>(tag_);
      if (tag_ == Tag::Other) {
        const auto found = otherNames_.find(token_.name);
        // A name no element has been given maps to 0, so no target is sought and the token goes to
        // the mode's rules.
        name = found == otherNames_.end() ? 0 : found->second;
      }
      const Slot target = name == 0 ? kNoSlot : open_.TopmostForeign(name);
      if (target != kNoSlot && open_.AtOrAbove(target, open_.TopmostOf(Kind::HtmlElement))) {
        PopUntil(target);
        return;
      }
      // No foreign element of that name lies above the nearest HTML element, so the tag is handled
      // by the HTML rules of the current mode.
      Process(mode_);
      return;
    }
    case TokenKind::EndOfFile:
      Process(mode_);
      return;
  }
  // A tag that ends foreign content.
  while (!open_.Empty()) {
    const Slot top = open_.Top();
    const NodeIndex node = open_.NodeAt(top);
    const Node& current = nodes_[node];
    const bool mathText = current.ns == Namespace::MathMl &&
                          (current.tag == Tag::Mi || current.tag == Tag::Mo || current.tag == Tag::Mn ||
                           current.tag == Tag::Ms || current.tag == Tag::Mtext);
    if (current.ns == Namespace::Html || mathText || info_[node].htmlIntegrationPoint) break;
    PopCurrent();
  }
  Process(mode_);
}

}  // namespace pelmet::browser
