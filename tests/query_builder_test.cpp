// The query string: which controls give which pairs, in what order, read
// live from the objects, and what a foreign member of a collection does.
#include <gtest/gtest.h>

#include <string>

#include "pelmet/error.hpp"
#include "pelmet/html_form.hpp"
#include "support/form_fixtures.hpp"
#include "text_literals.hpp"

namespace pelmet {
namespace {

using testing_support::AddCheckbox;
using testing_support::AddChoices;
using testing_support::AddElement;
using testing_support::ErrorNumberOf;
using testing_support::FakeForeignItem;

class QueryBuilder : public testing::Test {
 protected:
  std::string Query() { return Narrow(form_->Query()); }
  Ref<HTMLForm> form_ = MakeRef<HTMLForm>();
};

TEST_F(QueryBuilder, NoElementsGiveTheEmptyString) {
  EXPECT_EQ(Query(), "");
  form_->PutFormElements(nullptr);
  EXPECT_EQ(Query(), "");
}

TEST_F(QueryBuilder, PlainControlsGiveEncodedPairsJoinedWithoutTrailingAmpersand) {
  AddElement(*form_, u"TEXT", u"q", u"a b");
  AddElement(*form_, u"HIDDEN", u"sum", u"1+1=2");
  AddElement(*form_, u"PASSWORD", u"pw", u"&x");
  AddElement(*form_, u"TEXTAREA", u"first name", u"line\r\nline");
  EXPECT_EQ(Query(), "q=a%20b&sum=1%2B1%3D2&pw=%26x&first%20name=line%0D%0Aline");
}

TEST_F(QueryBuilder, EmptyNameAndEmptyTypeStillGivePairs) {
  AddElement(*form_, u"TEXT", u"", u"value");
  AddElement(*form_, u"", u"", u"");  // what a stray "</SELECT" leaves behind
  EXPECT_EQ(Query(), "=value&=");
}

// The type words are compared exactly: only "SUBMIT" and "RESET" are
// skipped, only "CHECKBOX", "RADIO" and "SELECT" have their own rules.
TEST_F(QueryBuilder, TypeWordsAreComparedExactly) {
  struct Row {
    std::u16string type;
    std::string query;
  };
  const Row rows[] = {
      {u"SUBMIT", ""},       {u"RESET", ""},          {u"submit", "n=v"},
      {u"Reset", "n=v"},     {u"SUBMIT ", "n=v"},     {u"checkbox", "n=v"},
      {u"CHECKBOX", "n=TRUE"}, {u"RADIO", "n=opt"},   {u"SELECT", "n=opt"},
      {u"select", "n=v"},    {u"IMAGE", "n=v"},       {u"", "n=v"},
  };
  for (const Row& row : rows) {
    auto form = MakeRef<HTMLForm>();
    auto element = AddChoices(*form, row.type, u"n", {{u"opt", true}});
    element->PutValue(u"v");
    element->PutChecked(kTrue);
    EXPECT_EQ(Narrow(form->Query()), row.query) << "type \"" << Narrow(row.type) << '"';
  }
}

TEST_F(QueryBuilder, SkippedElementsLeaveNoStrayAmpersand) {
  AddElement(*form_, u"SUBMIT", u"go", u"Go");
  AddElement(*form_, u"TEXT", u"a", u"1");
  AddElement(*form_, u"RESET", u"clear", u"");
  AddChoices(*form_, u"SELECT", u"none", {{u"x", false}});
  AddElement(*form_, u"TEXT", u"b", u"2");
  AddElement(*form_, u"SUBMIT", u"go2", u"Go");
  EXPECT_EQ(Query(), "a=1&b=2");
}

TEST_F(QueryBuilder, CheckboxGivesTrueOrFalseAndIgnoresItsValue) {
  AddCheckbox(*form_, u"on", kTrue)->PutValue(u"yes");
  AddCheckbox(*form_, u"off", kFalse)->PutValue(u"yes");
  AddCheckbox(*form_, u"odd", 1);  // any non-zero Boolean counts as checked
  AddCheckbox(*form_, u"a b", kFalse);
  EXPECT_EQ(Query(), "on=TRUE&off=FALSE&odd=TRUE&a%20b=FALSE");
}

TEST_F(QueryBuilder, SingleChoiceGivesOnlyTheFirstSelectedOption) {
  AddChoices(*form_, u"SELECT", u"color", {{u"red", false}, {u"green", true}, {u"blue", true}});
  AddChoices(*form_, u"RADIO", u"size", {{u"S", true}, {u"M", true}});
  EXPECT_EQ(Query(), "color=green&size=S");
}

TEST_F(QueryBuilder, MultipleGivesEverySelectedOptionInOptionOrder) {
  AddChoices(*form_, u"SELECT", u"color", {{u"red", false}, {u"green", true}, {u"blue", true}},
             kTrue);
  AddChoices(*form_, u"SELECT", u"n", {{u"1", true}, {u"2", true}}, 2);  // any non-zero
  EXPECT_EQ(Query(), "color=green&color=blue&n=1&n=2");
}

TEST_F(QueryBuilder, ChoicesUseOptionValuesEncodedAndNeverTheElementValue) {
  auto list = AddChoices(*form_, u"SELECT", u"city", {{u"S\u00E3o Paulo", true}});
  list->PutValue(u"ignored");
  auto group = AddChoices(*form_, u"RADIO", u"r", {{u"", true}});
  group->PutValue(u"ignored");
  AddChoices(*form_, u"RADIO", u"empty", {});
  EXPECT_EQ(Query(), "city=S%C3%A3o%20Paulo&r=");
}

TEST_F(QueryBuilder, EncodesInTheFormsCodePage) {
  AddElement(*form_, u"TEXT", u"caf\u00E9", u"\u20AC\u3042");
  EXPECT_EQ(Query(), "caf%C3%A9=%E2%82%AC%E3%81%82");
  form_->SetCodePage(Windows1252());
  EXPECT_EQ(Query(), "caf%E9=%80%3F");
}

TEST_F(QueryBuilder, EveryReadSeesTheObjectsAsTheyAreNow) {
  auto text = AddElement(*form_, u"TEXT", u"q", u"1");
  auto box = AddCheckbox(*form_, u"c", kFalse);
  auto list = AddChoices(*form_, u"SELECT", u"s", {{u"a", true}, {u"b", false}});
  EXPECT_EQ(Query(), "q=1&c=FALSE&s=a");
  EXPECT_EQ(Query(), "q=1&c=FALSE&s=a");

  text->PutValue(u"2");
  box->PutChecked(kTrue);
  RefCast<OptVal>(list->Options()->Item(1))->PutSelected(kFalse);
  RefCast<OptVal>(list->Options()->Item(2))->PutSelected(kTrue);
  EXPECT_EQ(Query(), "q=2&c=TRUE&s=b");

  list->PutMultiple(kTrue);
  RefCast<OptVal>(list->Options()->Item(1))->PutSelected(kTrue);
  text->PutElementType(u"SUBMIT");
  EXPECT_EQ(Query(), "c=TRUE&s=a&s=b");

  auto replaced = MakeRef<Collection>();
  replaced->Add(box);
  form_->PutFormElements(replaced);
  EXPECT_EQ(Query(), "c=TRUE");
}

TEST_F(QueryBuilder, FormReadFromPageText) {
  ASSERT_TRUE(IsTrue(form_->FindHTMLForm(
      u"<form action=\"/s\">"
      u"<input name=q value=\"a b\"><input type=checkbox name=agree checked>"
      u"<input type=radio name=r value=1><input type=radio name=r value=2 checked>"
      u"<select name=c multiple><option selected>x<option>y<option selected value=z1>z</select>"
      u"<input type=submit name=go value=Go><textarea name=t>"
      u"</form>")));
  EXPECT_EQ(Query(), "q=a%20b&agree=TRUE&r=2&c=x&c=z1&t=");
}

// Members that are no HTMLFormElement: a type mismatch, and no partial string.
TEST_F(QueryBuilder, ForeignMemberOfFormElementsIsATypeMismatch) {
  const Ref<Object> strangers[] = {MakeRef<OptVal>(), MakeRef<FakeForeignItem>(),
                                   MakeRef<Collection>(), nullptr};
  for (const Ref<Object>& stranger : strangers) {
    auto form = MakeRef<HTMLForm>();
    AddElement(*form, u"TEXT", u"a", u"1");
    form->FormElements()->Add(stranger);
    EXPECT_EQ(ErrorNumberOf([&] { form->Query(); }), 13);
  }
}

TEST_F(QueryBuilder, ClientAddedOptionsAreReadByName) {
  auto list = AddChoices(*form_, u"SELECT", u"s", {{u"own", false}}, kTrue);
  auto chosen = MakeRef<FakeForeignItem>();
  chosen->selected.truth = true;
  chosen->value.text = u"x y";
  auto passed = MakeRef<FakeForeignItem>();  // Selected Null or False
  passed->value.text = u"never read";
  list->Options()->Add(passed);
  list->Options()->Add(chosen);
  EXPECT_EQ(Query(), "s=x%20y");
  EXPECT_EQ(passed->valueReads, 0);
}

TEST_F(QueryBuilder, FaultyOptionMembersEndTheBuildWithTheirError) {
  struct Row {
    const char* what;
    Ref<Object> member;
    int number;
  };
  auto noSelected = MakeRef<FakeForeignItem>();
  noSelected->selected.errorNumber = 438;
  auto badTruth = MakeRef<FakeForeignItem>();
  badTruth->selected.errorNumber = 13;
  auto badValue = MakeRef<FakeForeignItem>();
  badValue->selected.truth = true;
  badValue->value.errorNumber = 13;
  auto notAnObject = MakeRef<FakeForeignItem>();
  notAnObject->selected.errorNumber = 424;
  const Row rows[] = {
      {"property Selected missing", noSelected, 438},
      {"Selected not a truth value", badTruth, 13},
      {"Value not convertible to text", badValue, 13},
      {"a value that is no object", notAnObject, 424},
      {"one of our own objects without Selected", MakeRef<HTMLFormElement>(), 438},
      {"a collection", MakeRef<Collection>(), 438},
      {"nothing", nullptr, 91},
  };
  for (const Row& row : rows) {
    auto form = MakeRef<HTMLForm>();
    AddElement(*form, u"TEXT", u"a", u"1");
    auto list = AddChoices(*form, u"RADIO", u"r", {});
    list->Options()->Add(row.member);
    EXPECT_EQ(ErrorNumberOf([&] { form->Query(); }), row.number) << row.what;
  }
}

TEST_F(QueryBuilder, OptionsAfterTheFirstSelectedAreNotReadInASingleChoiceList) {
  auto list = AddChoices(*form_, u"SELECT", u"s", {{u"first", true}});
  list->Options()->Add(nullptr);  // would raise if it were read
  EXPECT_EQ(Query(), "s=first");
  list->PutMultiple(kTrue);
  EXPECT_EQ(ErrorNumberOf([&] { form_->Query(); }), 91);
}

}  // namespace
}  // namespace pelmet
