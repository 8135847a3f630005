// The tree builder: html5lib-tests' tree-construction cases for documents
// (scripting disabled), the form element pointer's associations, the text
// kept under option and textarea elements, positions, and the bound on
// trees that multiply formatting elements.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "browser/document.hpp"
#include "browser/form_reading.hpp"
#include "browser_page_dump.hpp"
#include "tree_dump.hpp"
#include "tree_invariants.hpp"

namespace pelmet::browser {
namespace {

using testing::DumpTree;
using testing::Utf16;

// --- html5lib-tests' tree-construction cases.

std::vector<std::string> DatFiles() {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(PELMET_TREE_CONSTRUCTION_DIR))
    if (entry.path().extension() == ".dat") files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  return files;
}

class Html5libTreeConstruction : public ::testing::TestWithParam<std::string> {};

// Each case of the file that is a document parsed without scripting gives
// the expected tree, in which every rule of a tree holds; read keeping only
// form text, it gives the same elements and the text under option and
// textarea elements alone; read keeping what the forms need, its forms read
// as from the whole tree, also with forms and controls around the case.
TEST_P(Html5libTreeConstruction, EveryDocumentCaseGivesItsTree) {
  const auto cases = testing::ReadDatCases(std::string(PELMET_TREE_CONSTRUCTION_DIR) + "/" + GetParam());
  std::size_t run = 0;
  for (const testing::DatCase& dat : cases) {
    if (dat.fragment || dat.scriptOn) continue;
    ++run;
    SCOPED_TRACE(GetParam() + ":" + std::to_string(dat.line) + "\n" + dat.data);
    const Text page = Utf16(dat.data);
    const Document everything = ParseDocument(page, Keep::Everything);
    EXPECT_EQ(DumpTree(everything), dat.document);
    EXPECT_EQ(testing::BrokenTreeRule(everything, Keep::Everything), "");
    const Document formText = ParseDocument(page, Keep::FormText);
    EXPECT_EQ(testing::BrokenTreeRule(formText, Keep::FormText), "");
    EXPECT_EQ(DumpTree(formText), DumpTree(everything, /*formText=*/true));
    const Document forms = ParseDocument(page, Keep::Forms);
    EXPECT_EQ(testing::BrokenTreeRule(forms, Keep::Forms), "");
    EXPECT_EQ(testing::DumpPage(ReadForms(forms)), testing::DumpPage(ReadForms(everything)));
    const Text wrapped = u"<form id=f><input name=a id=i>" + page + u"<input name=b form=f><select name=s><option>z</select>";
    EXPECT_EQ(testing::DumpPage(ReadForms(ParseDocument(wrapped, Keep::Forms))),
              testing::DumpPage(ReadForms(ParseDocument(wrapped, Keep::Everything))));
  }
  EXPECT_GT(run, 0u) << "no document case without scripting in " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Files, Html5libTreeConstruction, ::testing::ValuesIn(DatFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param.substr(0, info.param.size() - 4);
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// --- The form element pointer.

// Each form-associated element in tree order (a template's contents where
// the template is) as "tag:n", n the parser's form among the form elements
// in the same order, or "-".
std::string Associations(const Document& document) {
  std::vector<NodeIndex> forms;
  std::vector<NodeIndex> controls;
  std::vector<NodeIndex> pending{Document::kRoot};
  while (!pending.empty()) {
    const NodeIndex at = pending.back();
    pending.pop_back();
    const Node& node = document[at];
    if (node.Is(Tag::Form)) forms.push_back(at);
    if (node.kind == NodeKind::Element && node.ns == Namespace::Html) switch (node.tag) {
        case Tag::Button: case Tag::Fieldset: case Tag::Input: case Tag::Object: case Tag::Output:
        case Tag::Select: case Tag::Textarea: case Tag::Img:
          controls.push_back(at);
          break;
        default:
          break;
      }
    std::vector<NodeIndex> children;
    if (node.templateContents != kNoNode) children.push_back(node.templateContents);
    for (NodeIndex child = node.firstChild; child != kNoNode; child = document[child].nextSibling)
      children.push_back(child);
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  std::string out;
  for (const NodeIndex control : controls) {
    const auto form = std::find(forms.begin(), forms.end(), document[control].parserForm);
    out += (out.empty() ? "" : " ") + testing::Utf8(document.Name(document[control])) + ":" +
           (form == forms.end() ? "-" : std::to_string(form - forms.begin()));
  }
  return out;
}

struct AssociationCase {
  const char* page;
  const char* associations;
};

void PrintTo(const AssociationCase& test, std::ostream* out) { *out << test.page; }

class FormPointer : public ::testing::TestWithParam<AssociationCase> {};

TEST_P(FormPointer, AssociatesAsTheStandardSays) {
  const Document document = ParseDocument(Utf16(GetParam().page));
  EXPECT_EQ(Associations(document), GetParam().associations) << GetParam().page;
  EXPECT_EQ(testing::BrokenTreeRule(document, Keep::FormText), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormPointer,
    ::testing::Values(
        AssociationCase{"<form><input></form><input>", "input:0 input:-"},
        // A listed element that names its form is left to the form attribute; an img is not listed.
        AssociationCase{"<form id=f><input form=f><img form=f><button>", "input:- img:0 button:0"},
        // Closing the form's parent pops the form but keeps the pointer.
        AssociationCase{"<div><form></div><input>", "input:0"},
        // The pointer's form end tag clears it even where the form stays open.
        AssociationCase{"<form><div></form><input>", "input:-"},
        AssociationCase{"<form><form><input>", "input:0"},
        AssociationCase{"<form></form><form><input>", "input:1"},
        AssociationCase{"<form><template><input></template><input>", "input:- input:0"},
        AssociationCase{"<template><form><input></form></template><input>", "input:- input:-"},
        AssociationCase{"<form><template><form><input></form></template><input>", "input:- input:0"},
        // A form in a table is inserted and closed at once; what follows still takes it.
        AssociationCase{"<table><form><input type=hidden><input></table>", "input:0 input:0"},
        AssociationCase{"<form><table><tr><td><select><option></select><textarea></textarea>",
                        "select:0 textarea:0"},
        AssociationCase{"<form><fieldset><output><object></object><keygen><label>", "fieldset:0 output:0 object:0"},
        // Foreign elements are not form-associated.
        AssociationCase{"<form><svg><input></svg><button><math><output>", "button:0"},
        // Clones into selectedcontent are not the parser's.
        AssociationCase{"<form><select><button><selectedcontent></button><option><output>x</output></select>",
                        "select:0 button:0 output:- output:0"}));

// --- The text kept under option and textarea elements.

struct TextCase {
  const char* page;
  const char* tree;  // the dump with form text only
};

void PrintTo(const TextCase& test, std::ostream* out) { *out << test.page; }

class FormText : public ::testing::TestWithParam<TextCase> {};

TEST_P(FormText, KeepsTheTextOfOptionsAndTextareas) {
  const Document document = ParseDocument(Utf16(GetParam().page));
  EXPECT_EQ(DumpTree(document), GetParam().tree) << GetParam().page;
  EXPECT_EQ(testing::BrokenTreeRule(document, Keep::FormText), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormText,
    ::testing::Values(
        // A comment splits the text as in the DOM; character references join it.
        TextCase{"<p>x<select><option>a<!--c-->b<option>c&amp;d</select>y",
                 "| <html>\n|   <head>\n|   <body>\n|     <p>\n|       <select>\n|         <option>\n"
                 "|           \"a\"\n|           \"b\"\n|         <option>\n|           \"c&d\""},
        // The newline right after a textarea start tag is dropped.
        TextCase{"<textarea>\nx\n</textarea><textarea>\n\ny</textarea>",
                 "| <html>\n|   <head>\n|   <body>\n|     <textarea>\n|       \"x\n\"\n|     <textarea>\n"
                 "|       \"\ny\""},
        // Text in elements inside an option is the option's too.
        TextCase{"<select><option>a<b>b</b><span>c</span></select>",
                 "| <html>\n|   <head>\n|   <body>\n|     <select>\n|       <option>\n|         \"a\"\n"
                 "|         <b>\n|           \"b\"\n|         <span>\n|           \"c\""},
        // The adoption agency moves the div, and its text, out of the option.
        TextCase{"<b><option><div>text</b>",
                 "| <html>\n|   <head>\n|   <body>\n|     <b>\n|       <option>\n|     <div>\n|       <b>"},
        // Template contents are not the option's.
        TextCase{"<option><template>t</template>o",
                 "| <html>\n|   <head>\n|   <body>\n|     <option>\n|       <template>\n|         content\n"
                 "|       \"o\""}));

// --- What a tree keeping the forms' needs drops.

// Closed elements no form rule reads go, and with them parents they leave
// empty; forms, controls, options, legends, elements with an id, the parents
// of what stays, and anything under an option stay. Of a control's
// attributes, those no rule reads go too.
TEST(TreeBuilder, KeepingTheFormsDropsWhatNoFormRuleReads) {
  const Text page =
      u"<table><tr><td>x<img></td></tr></table><p>a<a href=/>b</a><span id=s></span></p><div><b>c</b></div>"
      u"<form><label>L<input class=c name=a maxlength=3></label><label>M</label><fieldset disabled><legend>G</legend></fieldset>"
      u"<select><option>o<br>p</select></form><ul><li>x<li>y</ul>";
  const Document forms = ParseDocument(page, Keep::Forms);
  EXPECT_EQ(DumpTree(forms),
            "| <html>\n|   <head>\n|   <body>\n|     <p>\n|       <span>\n|         id=\"s\"\n|     <form>\n"
            "|       <label>\n|         <input>\n|           name=\"a\"\n|       <fieldset>\n|         disabled=\"\"\n"
            "|         <legend>\n|       <select>\n|         <option>\n|           \"o\"\n|           <br>\n"
            "|           \"p\"");
  EXPECT_EQ(testing::BrokenTreeRule(forms, Keep::Forms), "");
  EXPECT_EQ(testing::DumpPage(ReadForms(forms)),
            testing::DumpPage(ReadForms(ParseDocument(page, Keep::Everything))));
}

// Places of dropped elements are reused, so a template's contents may come
// before its template; they stay in the tree all the same.
TEST(TreeBuilder, KeepingTheFormsReusesPlacesAndKeepsTemplateContents) {
  const Text page =
      u"<ul><li><li></ul><input name=x><template><p></p><template><i></i><input name=t></template></template>"
      u"<form><input name=a></form>";
  const Document forms = ParseDocument(page, Keep::Forms);
  EXPECT_EQ(testing::BrokenTreeRule(forms, Keep::Forms), "");
  bool contentsBeforeTemplate = false;
  for (NodeIndex index = 0; index < forms.Nodes().size(); ++index)
    if (forms[index].Is(Tag::Template) && forms[index].templateContents < index) contentsBeforeTemplate = true;
  EXPECT_TRUE(contentsBeforeTemplate);
  EXPECT_EQ(DumpTree(forms),
            "| <html>\n|   <head>\n|   <body>\n|     <input>\n|       name=\"x\"\n|     <template>\n|       content\n"
            "|         <template>\n|           content\n|             <input>\n|               name=\"t\"\n"
            "|     <form>\n|       <input>\n|         name=\"a\"");
}

// --- Positions.

// Each element's attributes as "name=value ...", in order.
std::string AttributesOf(const Document& document, Tag tag) {
  std::string out;
  for (const Node& node : document.Nodes())
    if (node.Is(tag))
      for (const AttributeView attribute : document.Attributes(node))
        out += (out.empty() ? "" : " ") + testing::Utf8(attribute.name) + "=" + testing::Utf8(attribute.value);
  return out;
}

// Later html and body tags add their new attributes to the first ones, tag
// after tag, while other elements' attributes are kept in between; of
// those, keeping form text keeps a div's id alone and all of an input's.
TEST(TreeBuilder, HtmlAndBodyGainAttributesTagAfterTag) {
  const Text page =
      u"<html a=1><body b=2><div id=d c=3><html d=4><body e=5><input name=n value=v><body f=6 b=7><html a=8 g=9>"
      u"<body h=8>";
  for (const Keep keep : {Keep::FormText, Keep::Everything}) {
    const Document document = ParseDocument(page, keep);
    EXPECT_EQ(AttributesOf(document, Tag::Html), "a=1 d=4 g=9");
    EXPECT_EQ(AttributesOf(document, Tag::Body), "b=2 e=5 f=6 h=8");
    EXPECT_EQ(AttributesOf(document, Tag::Div), keep == Keep::FormText ? "id=d" : "id=d c=3");
    EXPECT_EQ(AttributesOf(document, Tag::Input), "name=n value=v");
  }
  // Implied html and body, neither with attributes of its own.
  const Document implied = ParseDocument(u"<p><body x=1><html y=2><body z=3><html w=4>");
  EXPECT_EQ(AttributesOf(implied, Tag::Html), "y=2 w=4");
  EXPECT_EQ(AttributesOf(implied, Tag::Body), "x=1 z=3");
}

TEST(TreeBuilder, ElementsStartWhereTheirStartTagOrWhatImpliedThemStarts) {
  const Document document = ParseDocument(u"<table><td>ab<input>");
  std::string positions;
  for (const Node& node : document.Nodes())
    if (node.kind == NodeKind::Element)
      positions += testing::Utf8(document.Name(node)) + ":" + std::to_string(node.position) + " ";
  EXPECT_EQ(positions, "html:0 head:0 body:0 table:0 tbody:7 tr:7 td:7 input:13 ");
}

// --- Template contents.

TEST(TreeBuilder, TemplateContentsStayOutsideTheTree) {
  const Document document = ParseDocument(u"<template><input></template>", Keep::Everything);
  const auto nodes = document.Nodes();
  const auto tmpl = std::find_if(nodes.begin(), nodes.end(), [](const Node& node) { return node.Is(Tag::Template); });
  ASSERT_NE(tmpl, nodes.end());
  EXPECT_EQ(tmpl->firstChild, kNoNode);
  const Node& contents = document[tmpl->templateContents];
  EXPECT_EQ(contents.kind, NodeKind::TemplateContents);
  EXPECT_EQ(contents.parent, kNoNode);
  ASSERT_NE(contents.firstChild, kNoNode);
  EXPECT_TRUE(document[contents.firstChild].Is(Tag::Input));
  EXPECT_EQ(document[contents.firstChild].parent, tmpl->templateContents);
}

// --- Trees that multiply formatting elements.

TEST(TreeBuilder, RefusesATreeOfMoreNodesThanThePageHasCharacters) {
  // Each paragraph's text reopens every formatting element the paragraph
  // before closed: a thousand elements for every eight characters.
  std::u16string page = u"<p>";
  for (int i = 0; i < 1000; ++i) page += u"<b id=" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) +
                                         std::u16string(1, static_cast<char16_t>(u'a' + i / 10 % 26)) +
                                         std::u16string(1, static_cast<char16_t>(u'a' + i / 260)) + u">";
  for (int i = 0; i < 1000; ++i) page += u"<p>x</p>";
  EXPECT_THROW(ParseDocument(page), DocumentTooLarge);
  // The same elements reopened a few times are an ordinary page.
  page.resize(page.size() - 990 * 8);
  EXPECT_NO_THROW(ParseDocument(page));
}

}  // namespace
}  // namespace pelmet::browser
