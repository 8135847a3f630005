#include <gtest/gtest.h>

#include "pelmet/pelmet.hpp"
#include "text_literals.hpp"

namespace pelmet {
namespace {

struct Found {
  bool accepted;
  Text raw, name, method, action;
  int elements;
};

Found Snapshot(VBool result, HTMLForm& form) {
  return {IsTrue(result), form.RawFormData(), form.Name(), form.Method(), form.Action(),
          form.FormElements()->Count()};
}

// Every block of the page, one FindHTMLForm call each, until the walk ends.
std::vector<Found> Walk(const Text& page) {
  auto form = MakeRef<HTMLForm>();
  std::vector<Found> found;
  for (VBool result = form->FindHTMLForm(page); IsTrue(result) || !form->RawFormData().empty();
       result = form->FindHTMLForm()) {
    found.push_back(Snapshot(result, *form));
  }
  return found;
}

TEST(FormLocatorTest, WalksFormsInOrderThenFinishes) {
  auto form = MakeRef<HTMLForm>();
  const Text page = T("x<form name=a action=/1><input name=q></form> y <FORM NAME=b action=/2 method=post></FORM>z");
  ASSERT_EQ(form->FindHTMLForm(page), kTrue);
  EXPECT_EQ(form->RawFormData(), T("<form name=a action=/1><input name=q></form>"));
  EXPECT_EQ(form->Name(), T("a"));
  EXPECT_EQ(form->Method(), T("GET"));
  EXPECT_EQ(form->FormElements()->Count(), 1);

  ASSERT_EQ(form->FindHTMLForm(), kTrue);
  EXPECT_EQ(form->RawFormData(), T("<FORM NAME=b action=/2 method=post></FORM>"));
  EXPECT_EQ(form->Method(), T("POST"));
  const Ref<Collection> lastElements = form->FormElements();

  // The end: RawFormData empties, the rest still describes the last form.
  EXPECT_EQ(form->FindHTMLForm(), kFalse);
  EXPECT_TRUE(form->RawFormData().empty());
  EXPECT_EQ(form->Name(), T("b"));
  EXPECT_EQ(form->Action(), T("/2"));
  EXPECT_EQ(form->Method(), T("POST"));
  EXPECT_EQ(form->FormElements(), lastElements);
  // Finished: the page text is gone, so the walk does not start again.
  EXPECT_EQ(form->FindHTMLForm(), kFalse);
  EXPECT_TRUE(form->RawFormData().empty());
}

TEST(FormLocatorTest, NewObjectWithoutPageReturnsFalse) {
  auto form = MakeRef<HTMLForm>();
  EXPECT_EQ(form->FindHTMLForm(), kFalse);
  EXPECT_TRUE(form->RawFormData().empty());
}

TEST(FormLocatorTest, NewDataRestartsTheWalk) {
  auto form = MakeRef<HTMLForm>();
  ASSERT_EQ(form->FindHTMLForm(T("<form action=a></form><form action=b></form>")), kTrue);
  ASSERT_EQ(form->FindHTMLForm(T("<form action=c></form>")), kTrue);
  EXPECT_EQ(form->Action(), T("c"));
  EXPECT_EQ(form->FindHTMLForm(), kFalse);
}

TEST(FormLocatorTest, UnclosedFormEndsTheWalkAndDropsThePage) {
  auto form = MakeRef<HTMLForm>();
  ASSERT_EQ(form->FindHTMLForm(T("<form action=a></form><form action=b><p>x</p>")), kTrue);
  EXPECT_EQ(form->FindHTMLForm(), kFalse);
  EXPECT_TRUE(form->RawFormData().empty());
  EXPECT_EQ(form->FindHTMLForm(), kFalse);
}

TEST(FormLocatorTest, EmptyPageFinishesAtOnce) {
  auto form = MakeRef<HTMLForm>();
  EXPECT_EQ(form->FindHTMLForm(Text()), kFalse);
  EXPECT_EQ(form->FindHTMLForm(T("<p>no forms</p>")), kFalse);
  EXPECT_TRUE(form->RawFormData().empty());
}

struct BlockCase {
  const char* page;
  std::vector<Found> expected;
};

class FormBlocksTest : public testing::TestWithParam<BlockCase> {};

TEST_P(FormBlocksTest, FindsBlocks) {
  const BlockCase& c = GetParam();
  const std::vector<Found> found = Walk(T(c.page));
  ASSERT_EQ(found.size(), c.expected.size()) << c.page;
  for (std::size_t i = 0; i < found.size(); ++i) {
    SCOPED_TRACE(testing::Message() << c.page << " block " << i + 1);
    EXPECT_EQ(found[i].accepted, c.expected[i].accepted);
    EXPECT_EQ(found[i].raw, c.expected[i].raw);
    EXPECT_EQ(found[i].name, c.expected[i].name);
    EXPECT_EQ(found[i].method, c.expected[i].method);
    EXPECT_EQ(found[i].action, c.expected[i].action);
    EXPECT_EQ(found[i].elements, c.expected[i].elements);
  }
}

Found Block(bool accepted, const char* raw, const char* name, const char* method, const char* action,
            int elements = 0) {
  return {accepted, T(raw), T(name), T(method), T(action), elements};
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormBlocksTest,
    testing::Values(
        // Mixed case everywhere.
        BlockCase{"<fOrM action=x></FoRm>", {Block(true, "<fOrM action=x></FoRm>", "", "GET", "x")}},
        // A longer tag name that begins with "<FORM" starts a block, also in a comment.
        BlockCase{"<!-- <formula action=z> --></form>",
                  {Block(true, "<formula action=z> --></form>", "", "GET", "z")}},
        // Closing tags of other elements are passed over; a longer closing name with FORM ends it.
        BlockCase{"<form action=a><select></select></p></forms>",
                  {Block(false, "<form action=a><select></select></p></forms>", "", "", "")}},
        BlockCase{"<form action=a></x></reform>", {Block(false, "<form action=a></x></reform>", "", "", "")}},
        // White space before the closing ">": block found, not accepted, walk goes on.
        BlockCase{"<form name=n action=a></form ><form action=b></form>",
                  {Block(false, "<form name=n action=a></form >", "", "", ""),
                   Block(true, "<form action=b></form>", "", "GET", "b")}},
        // No ACTION, or an empty quoted one: not accepted, Name and Method set.
        BlockCase{"<form name=n method=post></form><form action=\"\"></form><form action=\" \"></form>",
                  {Block(false, "<form name=n method=post></form>", "n", "POST", ""),
                   Block(false, "<form action=\"\"></form>", "", "GET", ""),
                   Block(true, "<form action=\" \"></form>", "", "GET", " ")}},
        // METHOD: absent is GET, lower case is upper-cased, empty quoted stays empty.
        BlockCase{"<form action=a method=\"\"></form><form action=a method=pOst></form>",
                  {Block(true, "<form action=a method=\"\"></form>", "", "", "a"),
                   Block(true, "<form action=a method=pOst></form>", "", "POST", "a")}},
        // Upper-casing does not follow a Turkish locale, and sharp s stays.
        BlockCase{"<form action=a method=\"pi\xdf\"></form>",
                  {Block(true, "<form action=a method=\"pi\xdf\"></form>", "", "PI\xdf", "a")}},
        // A ">" inside a quoted value ends the tag: the quote is then unterminated.
        BlockCase{"<form action=\"/a>b\" name=n></form>",
                  {Block(false, "<form action=\"/a>b\" name=n></form>", "", "GET", "")}},
        // No attributes at all.
        BlockCase{"<form></form>", {Block(false, "<form></form>", "", "GET", "")}},
        // An attribute glued to "<FORM" is not read.
        BlockCase{"<formaction=a></form>", {Block(false, "<formaction=a></form>", "", "GET", "")}},
        // The form tag's ">" must come before that of "</FORM>".
        BlockCase{"<form action=a </form>", {Block(false, "<form action=a </form>", "", "", "")}},
        // The form tag is not closed before "</FORM>".
        BlockCase{"<form action=a </x></form>", {Block(true, "<form action=a </x></form>", "", "GET", "a")}},
        // A closing tag's text may run across other "</" up to its ">".
        BlockCase{"<form action=a></b </form>", {Block(true, "<form action=a></b </form>", "", "GET", "a")}},
        // ... and "</FORM" with more before that ">" ends the block without a "</FORM>".
        BlockCase{"<form action=a></b </form x></form>",
                  {Block(false, "<form action=a></b </form x>", "", "", "")}},
        // "FORM" inside an opening tag or in plain text does not end the block.
        BlockCase{"<form action=a><p class=form>form</p><b title=FORM></form>",
                  {Block(true, "<form action=a><p class=form>form</p><b title=FORM></form>", "", "GET", "a")}},
        // "FORM" after a closing tag's ">" lies outside it.
        BlockCase{"<form action=a></p>FORM</i>form</form>",
                  {Block(true, "<form action=a></p>FORM</i>form</form>", "", "GET", "a")}},
        // "FORM" before the first "</" is not in a closing tag, however far that tag runs.
        BlockCase{"<form action=a>form form</x form>",
                  {Block(false, "<form action=a>form form</x form>", "", "", "")}},
        // Nested "</": the tag runs from the first one to the first ">", FORM anywhere in it.
        BlockCase{"<form action=a></a </b form </c></form>",
                  {Block(false, "<form action=a></a </b form </c>", "", "", "")}},
        BlockCase{"<form action=a></a </b </c>form</form>",
                  {Block(true, "<form action=a></a </b </c>form</form>", "", "GET", "a")}},
        // "FORM" glued to the "</", or split by a ">", or cut off at the end.
        BlockCase{"<form action=a></FORM></form>", {Block(true, "<form action=a></FORM>", "", "GET", "a")}},
        BlockCase{"<form action=a></FO>RM</form>", {Block(true, "<form action=a></FO>RM</form>", "", "GET", "a")}},
        BlockCase{"<form action=a></b>x</FOR", {}},
        // A closing tag with FORM but no ">" ends the walk, also after other closing tags.
        BlockCase{"<form action=a></b></c form", {}},
        // "</" at the very end, after a FORM outside any closing tag.
        BlockCase{"<form action=a>form</", {}},
        // "<" and "/" apart, or "/<" the wrong way round, open no closing tag.
        BlockCase{"<form action=a>< /form>/<form></form>",
                  {Block(true, "<form action=a>< /form>/<form></form>", "", "GET", "a")}},
        // The next search starts at the ">" that ended the last block.
        BlockCase{"<form action=a><form action=b></form></form>",
                  {Block(true, "<form action=a><form action=b></form>", "", "GET", "a")}}));

TEST(FormLocatorTest, MethodUpperCaseIsLocaleIndependent) {
  auto form = MakeRef<HTMLForm>();
  ASSERT_EQ(form->FindHTMLForm(u"<form action=a method=\"g\u0131t\u0101\"></form>"), kTrue);
  // Dotless i upper-cases to I; a-macron to A-macron.
  EXPECT_EQ(form->Method(), u"GIT\u0100");
}

TEST(FormLocatorTest, KeepsEmbeddedNulsAndNonAscii) {
  using namespace std::string_literals;
  auto form = MakeRef<HTMLForm>();
  const Text page = u"\0<form action=\"/\u00e9\0x\"></form>"s;
  ASSERT_EQ(form->FindHTMLForm(page), kTrue);
  EXPECT_EQ(form->Action(), u"/\u00e9\0x"s);
  EXPECT_EQ(form->RawFormData(), page.substr(1));
}

TEST(FormLocatorTest, TwoFormObjectsWalkIndependently) {
  auto first = MakeRef<HTMLForm>();
  auto second = MakeRef<HTMLForm>();
  const Text page = T("<form action=1></form><form action=2></form>");
  ASSERT_EQ(first->FindHTMLForm(page), kTrue);
  ASSERT_EQ(second->FindHTMLForm(page), kTrue);
  ASSERT_EQ(first->FindHTMLForm(), kTrue);
  EXPECT_EQ(first->Action(), T("2"));
  EXPECT_EQ(second->Action(), T("1"));
}

}  // namespace
}  // namespace pelmet

namespace pelmet {
namespace {

// Blocks found first and read afterwards, each on an object of its own and
// in reverse order, give what one object's walk gives block by block; an
// object in the middle of a walk goes on with it after reading a block.
TEST(FormLocatorTest, FoundBlocksReadAsTheWalkReadsThem) {
  const Text pages[] = {
      T("x<form name=a action=/1><input name=q></form> y <FORM NAME=b action=/2 method=post></FORM>z"),
      T("<form><p></p></form><form action=b><select name=s><option>1</select></form>"),
      T("<form action=a></b></form><form action=c></formx>"),
      T("<form action=a>"),
      T(""),
  };
  for (const Text& page : pages) {
    SCOPED_TRACE(testing::PrintToString(page));
    std::vector<FormBlockSpan> spans;
    for (auto span = FindFormBlock(page, 0); span; span = FindFormBlock(page, span->last)) spans.push_back(*span);
    const std::vector<Found> expected = Walk(page);
    ASSERT_EQ(spans.size(), expected.size());
    for (std::size_t i = spans.size(); i-- > 0;) {
      auto form = MakeRef<HTMLForm>();
      const TextView block = TextView(page).substr(spans[i].first, spans[i].last - spans[i].first + 1);
      const Found found = Snapshot(form->ReadFormBlock(block), *form);
      EXPECT_EQ(found.raw, expected[i].raw);
      EXPECT_EQ(found.accepted, expected[i].accepted);
      EXPECT_EQ(found.name, expected[i].name);
      EXPECT_EQ(found.method, expected[i].method);
      EXPECT_EQ(found.action, expected[i].action);
      EXPECT_EQ(found.elements, expected[i].elements);
    }
  }

  auto walking = MakeRef<HTMLForm>();
  ASSERT_EQ(walking->FindHTMLForm(T("<form action=1></form><form action=2></form>")), kTrue);
  ASSERT_EQ(walking->ReadFormBlock(T("<form action=other><input name=x></form>")), kTrue);
  EXPECT_EQ(walking->Action(), T("other"));
  ASSERT_EQ(walking->FindHTMLForm(), kTrue);
  EXPECT_EQ(walking->Action(), T("2"));
}

}  // namespace
}  // namespace pelmet

namespace pelmet {
namespace {

// JudgeFormBlock names the first check a block fails, and agrees with
// ReadFormBlock on whether it is accepted.
TEST(FormLocatorTest, JudgeFormBlockGivesTheFirstReason) {
  struct Row {
    const char* block;
    BlockAcceptance verdict;
  };
  const Row rows[] = {
      {"<form action=a><input name=q></form>", BlockAcceptance::Accepted},
      {"<FORM ACTION=\" \"></FORM>", BlockAcceptance::Accepted},
      {"<p>no form here</p>", BlockAcceptance::NoFormTag},
      {"<form action=a></form >", BlockAcceptance::NoClosingFormTag},
      {"<form action=a></forms>", BlockAcceptance::NoClosingFormTag},
      {"<form></b form>", BlockAcceptance::NoClosingFormTag},  // before the missing ACTION
      {"<form action=a </form>", BlockAcceptance::FormTagNotClosed},
      {"<form </form>", BlockAcceptance::FormTagNotClosed},  // before the missing ACTION
      {"<form name=n method=post></form>", BlockAcceptance::NoAction},
      {"<form action=\"\"></form>", BlockAcceptance::NoAction},
      {"<form action=\"/a>b\"></form>", BlockAcceptance::NoAction},
      {"<formaction=a></form>", BlockAcceptance::NoAction},
  };
  for (const Row& row : rows) {
    const Text block = T(row.block);
    EXPECT_EQ(JudgeFormBlock(block), row.verdict) << row.block;
    auto form = MakeRef<HTMLForm>();
    EXPECT_EQ(IsTrue(form->ReadFormBlock(block)), row.verdict == BlockAcceptance::Accepted) << row.block;
  }
}

// A "<FORM" with no closing tag after it ends the walk: FindFormBlock finds
// nothing there, FindFormTag still finds the tag.
TEST(FormLocatorTest, FindFormTagFindsTheTagThatHasNoBlock) {
  const Text page = T("<form action=a></form> <p>x</p> <FoRm action=b><input name=q>");
  const auto first = FindFormBlock(page, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(FindFormTag(page, 0), first->first);
  EXPECT_FALSE(FindFormBlock(page, first->last));
  EXPECT_EQ(FindFormTag(page, first->last), page.find(u"<FoRm"));
  EXPECT_FALSE(FindFormTag(page, page.find(u"<FoRm") + 1));
}

}  // namespace
}  // namespace pelmet
