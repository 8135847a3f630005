// The tag names the HTML standard's tree construction names, as small
// numbers: the tree rules compare tag names on every token, and a number
// compares in one instruction where a string takes a loop.
#pragma once

#include <cstdint>

#include "pelmet/text.hpp"

namespace pelmet::browser {

// Lower-case local names; ForeignObject and AnnotationXml stand for
// "foreignobject" and "annotation-xml" as tokens spell them.
#define PELMET_TAG_NAMES(X)                                                                                         \
  X(A, "a") X(Address, "address") X(AnnotationXml, "annotation-xml") X(Applet, "applet") X(Area, "area")            \
  X(Article, "article") X(Aside, "aside") X(B, "b") X(Base, "base") X(Basefont, "basefont") X(Bgsound, "bgsound")   \
  X(Big, "big") X(Blockquote, "blockquote") X(Body, "body") X(Br, "br") X(Button, "button") X(Caption, "caption")   \
  X(Center, "center") X(Code, "code") X(Col, "col") X(Colgroup, "colgroup") X(Datalist, "datalist") X(Dd, "dd")     \
  X(Desc, "desc") X(Details, "details") X(Dialog, "dialog") X(Dir, "dir") X(Div, "div") X(Dl, "dl") X(Dt, "dt")     \
  X(Em, "em") X(Embed, "embed") X(Fieldset, "fieldset") X(Figcaption, "figcaption") X(Figure, "figure")             \
  X(Font, "font") X(Footer, "footer") X(ForeignObject, "foreignobject") X(Form, "form") X(Frame, "frame")           \
  X(Frameset, "frameset") X(H1, "h1") X(H2, "h2") X(H3, "h3") X(H4, "h4") X(H5, "h5") X(H6, "h6") X(Head, "head")   \
  X(Header, "header") X(Hgroup, "hgroup") X(Hr, "hr") X(Html, "html") X(I, "i") X(Iframe, "iframe")                 \
  X(Image, "image") X(Img, "img") X(Input, "input") X(Keygen, "keygen") X(Li, "li") X(Link, "link")                 \
  X(Listing, "listing") X(Main, "main") X(Malignmark, "malignmark") X(Marquee, "marquee") X(Math, "math")           \
  X(Menu, "menu") X(Meta, "meta") X(Mglyph, "mglyph") X(Mi, "mi") X(Mn, "mn") X(Mo, "mo") X(Ms, "ms")               \
  X(Mtext, "mtext") X(Nav, "nav") X(Nobr, "nobr") X(Noembed, "noembed") X(Noframes, "noframes")                     \
  X(Noscript, "noscript") X(Object, "object") X(Ol, "ol") X(Optgroup, "optgroup") X(Option, "option")               \
  X(Output, "output") X(P, "p") X(Param, "param") X(Plaintext, "plaintext") X(Pre, "pre") X(Rb, "rb") X(Rp, "rp")   \
  X(Rt, "rt") X(Rtc, "rtc") X(Ruby, "ruby") X(S, "s") X(Script, "script") X(Search, "search")                       \
  X(Section, "section") X(Select, "select") X(Selectedcontent, "selectedcontent") X(Small, "small")                 \
  X(Source, "source") X(Span, "span") X(Strike, "strike") X(Strong, "strong") X(Style, "style") X(Sub, "sub")       \
  X(Summary, "summary") X(Sup, "sup") X(Svg, "svg") X(Table, "table") X(Tbody, "tbody") X(Td, "td")                 \
  X(Template, "template") X(Textarea, "textarea") X(Tfoot, "tfoot") X(Th, "th") X(Thead, "thead")                   \
  X(Title, "title") X(Tr, "tr") X(Track, "track") X(Tt, "tt") X(U, "u") X(Ul, "ul") X(Var, "var") X(Wbr, "wbr")     \
  X(Xmp, "xmp")

enum class Tag : std::uint16_t {
  Other,  // a name the tree rules do not name
#define PELMET_TAG_ENUM(name, text) name,
  PELMET_TAG_NAMES(PELMET_TAG_ENUM)
#undef PELMET_TAG_ENUM
  Count
};

inline constexpr std::size_t kTagCount = static_cast<std::size_t>(Tag::Count);

// The tag `lowerName` (as a token spells it: ASCII lower case) names, or Other.
Tag TagOf(TextView lowerName) noexcept;
// The lower-case name of `tag` (annotation-xml, foreignobject).
Text NameOf(Tag tag);

}  // namespace pelmet::browser
