#include <gtest/gtest.h>

#include "pelmet/pelmet.hpp"
#include "text_literals.hpp"

namespace pelmet {
namespace {

// The form takes every field from the block it reads, also those the block
// leaves unset: nothing of the form before survives, whichever way the block
// fails to be accepted. Each block is compared with a form that read only it.
TEST(ObjectModelTest, EachBlockReplacesEveryField) {
  const Text full = T("<form name=n action=/a method=post><input name=q value=1>"
                      "<select name=s><option selected>x</select></form>");
  const Text blocks[] = {
      full,
      T("<form name=m method=get></form>"),        // no ACTION: Name and Method only
      T("<form name=m action=/b></form >"),        // not "</FORM>": not even the tag is read
      T("<form action=/c></form>"),                // no NAME, default METHOD, no controls
      T("<form action=\"/a>b\" name=n></form>"),  // the quote of ACTION ends at the tag's ">"
  };
  for (const Text& block : blocks) {
    SCOPED_TRACE(testing::PrintToString(block));
    auto form = MakeRef<HTMLForm>();
    ASSERT_EQ(form->ReadFormBlock(full), kTrue);
    const Ref<Collection> before = form->FormElements();
    auto alone = MakeRef<HTMLForm>();
    EXPECT_EQ(form->ReadFormBlock(block), alone->ReadFormBlock(block));
    EXPECT_EQ(form->RawFormData(), block);
    EXPECT_EQ(form->Name(), alone->Name());
    EXPECT_EQ(form->Method(), alone->Method());
    EXPECT_EQ(form->Action(), alone->Action());
    EXPECT_NE(form->FormElements(), before);  // a new collection, also for the same block
    EXPECT_EQ(form->Query(), alone->Query());
    EXPECT_EQ(form->FormElements()->Count(), alone->FormElements()->Count());
  }
}

TEST(ObjectModelTest, NewElementAndOption) {
  auto element = MakeRef<HTMLFormElement>();
  EXPECT_TRUE(element->ElementType().empty());
  EXPECT_TRUE(element->Name().empty());
  EXPECT_TRUE(element->Value().empty());
  EXPECT_EQ(element->Checked(), kFalse);
  EXPECT_EQ(element->Multiple(), kFalse);
  EXPECT_EQ(element->Maxlength(), 0);
  EXPECT_EQ(element->Options()->Count(), 0);
  EXPECT_EQ(element->Options().get(), element->Options().get());

  auto option = MakeRef<OptVal>();
  EXPECT_EQ(option->Selected(), kFalse);
  EXPECT_TRUE(option->Value().empty());
  EXPECT_TRUE(option->Text().empty());
}

// HasOptions follows whatever list Options holds now: none, an empty one, a
// filled one, one a client put or took away again.
TEST(ObjectModelTest, HasOptionsFollowsTheListHeld) {
  auto element = MakeRef<HTMLFormElement>();
  EXPECT_FALSE(element->HasOptions());
  const Ref<Collection> made = element->Options();
  EXPECT_FALSE(element->HasOptions());
  made->Add(MakeRef<OptVal>());
  EXPECT_TRUE(element->HasOptions());
  element->PutOptions(MakeRef<Collection>());
  EXPECT_FALSE(element->HasOptions());
  element->PutOptions(made);
  EXPECT_TRUE(element->HasOptions());
  made->Remove(1);
  EXPECT_FALSE(element->HasOptions());
  made->Add(nullptr);  // a member that is nothing is still a member
  EXPECT_TRUE(element->HasOptions());
  element->PutOptions(nullptr);
  EXPECT_FALSE(element->HasOptions());
}

TEST(ObjectModelTest, PutsKeepWhatTheyGet) {
  using namespace std::string_literals;
  auto form = MakeRef<HTMLForm>();
  form->PutMethod(T("post"));
  EXPECT_EQ(form->Method(), T("post"));
  auto element = MakeRef<HTMLFormElement>();
  element->PutChecked(1);  // any 16-bit value is kept as given
  EXPECT_EQ(element->Checked(), 1);
  EXPECT_TRUE(IsTrue(element->Checked()));
  element->PutValue(u" a\0b "s);
  EXPECT_EQ(element->Value(), u" a\0b "s);
}

TEST(ObjectModelTest, CollectionPutKeepsReferenceAndNullGivesFreshCollection) {
  auto form = MakeRef<HTMLForm>();
  auto mine = MakeRef<Collection>();
  form->PutFormElements(mine);
  EXPECT_EQ(form->FormElements(), mine);
  form->PutFormElements(nullptr);
  EXPECT_NE(form->FormElements(), mine);
  EXPECT_EQ(form->FormElements()->Count(), 0);

  auto element = MakeRef<HTMLFormElement>();
  const Ref<Collection> before = element->Options();
  element->PutOptions(nullptr);
  EXPECT_NE(element->Options(), before);
}

TEST(ObjectModelTest, KeptElementOutlivesTheForm) {
  Ref<HTMLFormElement> kept;
  {
    auto form = MakeRef<HTMLForm>();
    ASSERT_EQ(form->FindHTMLForm(T("<form action=a><input name=q value=1></form><form action=b></form>")),
              kTrue);
    kept = RefCast<HTMLFormElement>(form->FormElements()->Item(1));
    ASSERT_TRUE(kept);
    ASSERT_EQ(form->FindHTMLForm(), kTrue);
    EXPECT_EQ(form->FormElements()->Count(), 0);
  }
  EXPECT_EQ(kept->Name(), T("q"));
  EXPECT_EQ(kept->Value(), T("1"));
}

class Probe : public Object {
 public:
  explicit Probe(int& destroyed) : destroyed_(destroyed) {}
  ~Probe() override { ++destroyed_; }

 private:
  int& destroyed_;
};

TEST(ObjectModelTest, ReferenceCountingFreesExactlyOnce) {
  int destroyed = 0;
  {
    Ref<Probe> a = MakeRef<Probe>(destroyed);
    Ref<Object> b = a;
    auto collection = MakeRef<Collection>();
    collection->Add(b);
    a = nullptr;
    b = nullptr;
    EXPECT_EQ(destroyed, 0);
    collection->Remove(1);
    EXPECT_EQ(destroyed, 1);
  }
  EXPECT_EQ(destroyed, 1);
}

TEST(ObjectModelTest, PeerDiesWithItsObject) {
  struct CountingPeer : Object::Peer {
    explicit CountingPeer(int& gone) : gone_(gone) {}
    ~CountingPeer() override { ++gone_; }
    int& gone_;
  };
  int gone = 0;
  {
    auto option = MakeRef<OptVal>();
    option->AttachPeer(std::make_unique<CountingPeer>(gone));
    EXPECT_NE(option->GetPeer(), nullptr);
  }
  EXPECT_EQ(gone, 1);
}

TEST(CollectionTest, PositionsAndKeys) {
  auto collection = MakeRef<Collection>();
  auto a = MakeRef<OptVal>();
  auto b = MakeRef<OptVal>();
  auto c = MakeRef<OptVal>();
  collection->Add(a);
  collection->Insert(1, b, T("Key"));
  collection->Insert(3, c);
  ASSERT_EQ(collection->Count(), 3);
  EXPECT_EQ(collection->Item(1).get(), b.get());
  EXPECT_EQ(collection->Item(2).get(), a.get());
  EXPECT_EQ(collection->Item(3).get(), c.get());
  EXPECT_EQ(collection->FindKey(T("kEY")), 1);
  EXPECT_EQ(collection->FindKey(T("other")), 0);
  // Null members are allowed: a client may add nothing.
  collection->Add(nullptr);
  EXPECT_FALSE(collection->Item(4));

  for (int bad : {0, 5, -1}) {
    try {
      collection->Item(bad);
      ADD_FAILURE() << "no error for position " << bad;
    } catch (const AutomationError& error) {
      EXPECT_EQ(error.Number(), 9);
    }
  }
  EXPECT_THROW(collection->Insert(6, a), AutomationError);
  try {
    collection->Insert(1, c, T("KEY"));
    ADD_FAILURE() << "a key in use was accepted again";
  } catch (const AutomationError& error) {
    EXPECT_EQ(error.Number(), 457);
  }
  EXPECT_EQ(collection->Count(), 4);
  EXPECT_THROW(collection->Remove(5), AutomationError);
}

// A derived class the exact cast must not take for its base.
class SomeForeignItem final : public ForeignItem {
 public:
  bool PropertyAsTruth(TextView) const override { return false; }
  Text PropertyAsText(TextView) const override { return {}; }
};

// ExactCast gives what dynamic_cast gives for every kind of member.
TEST(ObjectModelTest, ExactCastAgreesWithDynamicCast) {
  const Ref<Object> objects[] = {MakeRef<OptVal>(), MakeRef<HTMLFormElement>(), MakeRef<Collection>(),
                                 MakeRef<HTMLForm>(), MakeRef<SomeForeignItem>(), Ref<Object>()};
  for (const Ref<Object>& object : objects) {
    Object* raw = object.get();
    EXPECT_EQ(ExactCast<OptVal>(raw), dynamic_cast<OptVal*>(raw));
    EXPECT_EQ(ExactCast<HTMLFormElement>(raw), dynamic_cast<HTMLFormElement*>(raw));
    EXPECT_EQ(ExactCast<OptVal>(static_cast<const Object*>(raw)), dynamic_cast<const OptVal*>(raw));
  }
  EXPECT_NE(ExactCast<OptVal>(objects[0].get()), nullptr);
  EXPECT_NE(ExactCast<HTMLFormElement>(objects[1].get()), nullptr);
}

}  // namespace
}  // namespace pelmet
