#include <gtest/gtest.h>

#include <sstream>

#include "pelmet/pelmet.hpp"
#include "text_literals.hpp"

namespace pelmet {
namespace {

// One line per element: TYPE name=value, maxlength, flags, then its options
// as [selected?value/text].
std::string Describe(HTMLForm& form) {
  std::ostringstream out;
  form.FormElements()->ForEach([&](const Ref<Object>& item) {
    auto* element = dynamic_cast<HTMLFormElement*>(item.get());
    out << Narrow(element->ElementType()) << ' ' << Narrow(element->Name()) << '='
        << Narrow(element->Value());
    if (element->Maxlength() != 0) out << " max" << element->Maxlength();
    if (IsTrue(element->Checked())) out << " checked";
    if (IsTrue(element->Multiple())) out << " multiple";
    element->Options()->ForEach([&](const Ref<Object>& member) {
      auto* option = dynamic_cast<OptVal*>(member.get());
      out << " [" << (IsTrue(option->Selected()) ? "*" : "") << Narrow(option->Value()) << '/'
          << Narrow(option->Text()) << ']';
    });
    out << '\n';
  });
  return out.str();
}

std::string ParseBody(const std::string& body) {
  auto form = MakeRef<HTMLForm>();
  EXPECT_EQ(form->FindHTMLForm(T("<form action=x>" + body + "</form>")), kTrue);
  return Describe(*form);
}

struct BodyCase {
  const char* body;
  const char* elements;
};

class ElementParserTest : public testing::TestWithParam<BodyCase> {};

TEST_P(ElementParserTest, BuildsElements) {
  EXPECT_EQ(ParseBody(GetParam().body), GetParam().elements) << "body: " << GetParam().body;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ElementParserTest,
    testing::Values(
        BodyCase{"no tags here", ""},
        BodyCase{"<input name=a", ""},
        BodyCase{"<input name=q value=\"a b\" maxlength=20>", "TEXT q=a b max20\n"},
        BodyCase{"<INPUT TYPE=text NAME=Q VALUE=V>", "TEXT Q=V\n"},
        BodyCase{"<input type=password name=p value=s maxlength=9><input type=HIDDEN name=h value=v maxlength=9>",
                 "PASSWORD p=s\nHIDDEN h=v\n"},
        BodyCase{"<input type=checkbox name=c value=on checked><input type=checkbox name=d checked=1>",
                 "CHECKBOX c= checked\nCHECKBOX d=\n"},
        BodyCase{"<input type=textarea name=t value=v maxlength=3>", "TEXTAREA t=v max3\n"},
        // Types outside the list, and an empty quoted type, make no element.
        BodyCase{"<input type=submit name=s><input type=reset><input type=\"\" name=e>"
                 "<input type=image name=i><input type=file name=f><input type=button name=b>",
                 ""},
        // The tag name ends at white space or ">" only.
        BodyCase{"<input\tname=a><input/ name=b><inputs name=c>< input name=d>", "TEXT a=\n"},
        BodyCase{"<textarea name=t value=v maxlength=5>ignored text</textarea>", "TEXTAREA t=v max5\n"},
        BodyCase{"<input name=m maxlength=12abc><input name=n maxlength=abc><input name=o maxlength=1E3>",
                 "TEXT m= max12\nTEXT n=\nTEXT o= max1000\n"},
        // A ">" inside a quoted value ends the tag there.
        BodyCase{"<input name=\"a>b\" value=1><input name=c>", "TEXT =\nTEXT c=\n"},
        // Comments are not skipped.
        BodyCase{"<!-- a> <input name=seen> --><!-- <input name=gone> -->", "TEXT seen=\n"}));

INSTANTIATE_TEST_SUITE_P(
    Radios, ElementParserTest,
    testing::Values(
        BodyCase{"<input type=radio name=g value=1><input type=radio name=g value=2 checked>"
                 "<input type=radio name=g>",
                 "RADIO g= [1/] [*2/] [/]\n"},
        // The group keeps the place of its first button.
        BodyCase{"<input type=radio name=g value=1><input name=t><input type=radio name=g value=2>",
                 "RADIO g= [1/] [2/]\nTEXT t=\n"},
        // Names differing in case make two groups.
        BodyCase{"<input type=radio name=g value=1><input type=radio name=G value=2>",
                 "RADIO g= [1/]\nRADIO G= [2/]\n"},
        // A button joins the latest earlier element of its name, whatever its kind.
        BodyCase{"<input name=x value=a><input type=hidden name=x value=b><input type=radio name=x value=r>",
                 "TEXT x=a\nHIDDEN x=b [r/]\n"},
        BodyCase{"<input type=checkbox name=x><input type=radio name=x value=r checked>",
                 "CHECKBOX x= [*r/]\n"}));

INSTANTIATE_TEST_SUITE_P(
    Lists, ElementParserTest,
    testing::Values(
        BodyCase{"<select name=s multiple><option value=1 selected>One\n<option>  Two  \r\n"
                 "<option value=\"\">Three</select>",
                 "SELECT s= multiple [*1/One] [Two/Two] [Three/Three]\n"},
        // The list takes its place at its "</SELECT".
        BodyCase{"<select name=s><option>A</select><input name=t>", "SELECT s= [A/A]\nTEXT t=\n"},
        BodyCase{"<select name=s><input name=t></select>", "TEXT t=\n =\n"},
        // Options on one line end at the next "<"; a tab before the text stays.
        BodyCase{"<select name=s><option>a<option>\tb<option>c</select>", "SELECT s= [a/a] [\tb/\tb] [c/c]\n"},
        // MULTIPLE must be bare.
        BodyCase{"<select name=s multiple=1></select>", "SELECT s=\n"},
        // No "</SELECT": no element, options lost.
        BodyCase{"<select name=s><option>a", ""},
        // A second "<SELECT" reuses the open element and drops its options.
        BodyCase{"<select name=a><option>1<select name=b multiple><option>2</select>",
                 "SELECT b= multiple [2/2]\n"},
        // "</SELECT" without an open list appends an empty element.
        BodyCase{"</select><input name=t>", " =\nTEXT t=\n"},
        // Inside an open list a control turns the list element into that control.
        BodyCase{"<select name=s multiple><option>1<input type=checkbox name=c checked><option>2</select>",
                 "CHECKBOX c= checked multiple [1/1]\n =\n"},
        BodyCase{"<select name=s><option>1<input type=radio name=r value=v></select>",
                 "RADIO r= [v/]\n =\n"},
        BodyCase{"<select name=s><option>1<input type=submit></select>", " =\n"},
        BodyCase{"<select name=s><option>1<textarea name=t></select>", "TEXTAREA t= [1/1]\n =\n"},
        // An option outside a list leaves no trace.
        BodyCase{"<option selected>x<input name=t>", "TEXT t=\n"}));

TEST(ElementParserTest, TypeAndTagNamesUpperCaseWithoutLocale) {
  auto form = MakeRef<HTMLForm>();
  // A dotless i and a long s upper-case to I and S; a dotted capital I does not lower to i.
  ASSERT_EQ(form->FindHTMLForm(u"<form action=x><\u0131nput type=h\u0131dden name=h>"
                               u"<input type=pa\u017f\u017fword name=p><input type=H\u0130DDEN name=z></form>"),
            kTrue);
  EXPECT_EQ(Describe(*form), "HIDDEN h=\nPASSWORD p=\n");
}

TEST(ElementParserTest, SaturatesHugeMaxlengthAndGoesOn) {
  EXPECT_EQ(ParseBody("<input name=a maxlength=99999999999><input name=b maxlength=-1E999>"),
            "TEXT a= max2147483647\nTEXT b= max-2147483648\n");
}

TEST(ElementParserTest, ManyRadioGroupsAndOptionsAllKept) {
  std::string body = "<select name=s>";
  for (int i = 0; i < 2000; ++i) body += "<option>o" + std::to_string(i);
  body += "</select>";
  for (int i = 0; i < 2000; ++i) body += "<input type=radio name=g" + std::to_string(i % 100) + ">";
  auto form = MakeRef<HTMLForm>();
  ASSERT_EQ(form->FindHTMLForm(T("<form action=x>" + body + "</form>")), kTrue);
  const Ref<Collection> elements = form->FormElements();
  ASSERT_EQ(elements->Count(), 101);
  EXPECT_EQ(RefCast<HTMLFormElement>(elements->Item(1))->Options()->Count(), 2000);
  for (int i = 2; i <= 101; ++i) EXPECT_EQ(RefCast<HTMLFormElement>(elements->Item(i))->Options()->Count(), 20);
}

}  // namespace
}  // namespace pelmet
