// Filling a form read by browser rules and choosing its button, as the tool
// and the web client both do it.
#include "pelmet/browser_filling.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_literals.hpp"

namespace pelmet {
namespace {

BrowserForm FirstForm(TextView page) {
  BrowserPage read = ReadBrowserPage(page);
  EXPECT_FALSE(read.forms.empty());
  return read.forms.empty() ? BrowserForm{} : std::move(read.forms.front());
}

BrowserControl& Named(BrowserForm& form, TextView name, std::size_t nth = 0) {
  for (BrowserControl& control : form.controls)
    if (control.name == name && nth-- == 0) return control;
  ADD_FAILURE() << "no such control";
  return form.controls.front();
}

std::vector<Text> NamesOf(const std::vector<const BrowserControl*>& buttons) {
  std::vector<Text> names;
  for (const BrowserControl* button : buttons) names.push_back(button->name);
  return names;
}

// Submit buttons in tree order: inputs of type submit and image, buttons of
// no type or of type submit, those that name the form from outside it too;
// never reset, plain buttons or text fields.
TEST(BrowserFilling, SubmitButtonsAreInTreeOrder) {
  const BrowserForm form = FirstForm(
      u"<form id=f><input type=submit name=a><input name=t><button name=b>B</button>"
      u"<button type=button name=plain></button><input type=reset name=r><input type=image name=i></form>"
      u"<button form=f type=submit name=outside></button>");
  EXPECT_EQ(NamesOf(SubmitButtons(form)), (std::vector<Text>{u"a", u"b", u"i", u"outside"}));
}

TEST(BrowserFilling, SubmitButtonsAreFoundByNameAndValue) {
  const BrowserForm form = FirstForm(
      u"<form><input type=submit name=go value=Save><input type=submit name=go value=Continue>"
      u"<input type=submit name=other value=Save></form>");
  const BrowserControl* byName = FindSubmitButton(form, u"go", std::nullopt);
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(byName->value, u"Save");  // the first of the name
  const BrowserControl* byValue = FindSubmitButton(form, u"go", Text(u"Continue"));
  ASSERT_NE(byValue, nullptr);
  EXPECT_EQ(byValue->value, u"Continue");
  EXPECT_EQ(FindSubmitButton(form, u"go", Text(u"Nope")), nullptr);
  EXPECT_EQ(FindSubmitButton(form, u"missing", std::nullopt), nullptr);
}

// Checking a radio button unchecks the others of its group, and only them;
// checkboxes stand alone.
TEST(BrowserFilling, ARadioGroupKeepsOneChecked) {
  BrowserForm form = FirstForm(
      u"<form><input type=radio name=size value=s checked><input type=radio name=size value=l>"
      u"<input type=radio name=color value=red checked><input type=checkbox name=k value=1 checked>"
      u"<input type=checkbox name=k value=2></form>");
  SetCheckedness(form, Named(form, u"size", 1), true);
  EXPECT_FALSE(Named(form, u"size", 0).checked);
  EXPECT_TRUE(Named(form, u"size", 1).checked);
  EXPECT_TRUE(Named(form, u"color").checked);  // another group
  SetCheckedness(form, Named(form, u"k", 1), true);
  EXPECT_TRUE(Named(form, u"k", 0).checked);
  EXPECT_TRUE(Named(form, u"k", 1).checked);
  SetCheckedness(form, Named(form, u"size", 1), false);
  EXPECT_FALSE(Named(form, u"size", 0).checked);  // unchecking checks no other
  EXPECT_FALSE(Named(form, u"size", 1).checked);
}

// Selecting in a single list clears the others; a multiple list keeps them.
TEST(BrowserFilling, ASingleListKeepsOneSelected) {
  BrowserForm form = FirstForm(
      u"<form><select name=one><option>a<option selected>b<option>c</select>"
      u"<select name=many multiple><option selected>x<option>y</select></form>");
  BrowserControl& one = Named(form, u"one");
  SetSelectedness(one, one.options[2], true);
  EXPECT_FALSE(one.options[0].selected);
  EXPECT_FALSE(one.options[1].selected);
  EXPECT_TRUE(one.options[2].selected);
  BrowserControl& many = Named(form, u"many");
  SetSelectedness(many, many.options[1], true);
  EXPECT_TRUE(many.options[0].selected);
  EXPECT_TRUE(many.options[1].selected);
  SetSelectedness(many, many.options[0], false);
  EXPECT_FALSE(many.options[0].selected);
  EXPECT_TRUE(many.options[1].selected);
}

TEST(BrowserFilling, OnlyTextLikeControlsTakeTypedText) {
  const BrowserForm form = FirstForm(
      u"<form><input name=text><input type=email name=email><input type=hidden name=hidden>"
      u"<textarea name=area></textarea><input type=password name=pw><input type=checkbox name=box>"
      u"<input type=radio name=radio><input type=file name=file><input type=submit name=submit>"
      u"<select name=list></select><button name=button></button></form>");
  ASSERT_EQ(form.controls.size(), 11u);
  for (std::size_t i = 0; i < form.controls.size(); ++i)
    EXPECT_EQ(SendsOwnValue(form.controls[i]), i < 5) << "control " << i;  // the first five take text
}

TEST(BrowserFilling, UploadedFilesAreTypedByTheirExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"notes.txt", "text/plain"}, {"REPORT.PDF", "application/pdf"}, {"photo.JpEg", "image/jpeg"},
      {"archive.tar.gz", "application/gzip"}, {"data.bin", ""}, {"no_extension", ""},
  };
  for (const auto& [name, type] : cases) EXPECT_EQ(TypeOfFileName(name), type) << name;
}

}  // namespace
}  // namespace pelmet
