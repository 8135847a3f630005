// The radio look-back's index: the latest element of exactly each name.
#include "scan/name_index.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_literals.hpp"

namespace pelmet::scan {
namespace {

Text NameNumber(int i) {
  std::string name = "n";
  name += std::to_string(i);
  return T(name);
}

Ref<HTMLFormElement> Named(const Text& name) {
  auto element = MakeRef<HTMLFormElement>();
  element->PutName(name);
  return element;
}

TEST(NameIndexTest, KeepsTheLatestElementOfEachNameThroughGrowth) {
  NameIndex index;
  EXPECT_EQ(index.Find(u"a"), nullptr);
  std::vector<Ref<HTMLFormElement>> first, second;
  for (int i = 0; i < 5000; ++i) first.push_back(Named(NameNumber(i)));
  for (const auto& element : first) index.Set(element.get());
  // A second element for every other name replaces the first.
  for (int i = 0; i < 5000; i += 2) second.push_back(Named(NameNumber(i)));
  for (const auto& element : second) index.Set(element.get());
  for (int i = 0; i < 5000; ++i) {
    const HTMLFormElement* expected = i % 2 == 0 ? second[static_cast<std::size_t>(i / 2)].get() : first[static_cast<std::size_t>(i)].get();
    ASSERT_EQ(index.Find(NameNumber(i)), expected) << i;
  }
  EXPECT_EQ(index.Find(u"n5000"), nullptr);
}

TEST(NameIndexTest, NamesMatchExactly) {
  NameIndex index;
  const auto lower = Named(u"group"), upper = Named(u"GROUP"), empty = Named(u""), nul = Named(Text(u"g\0", 2));
  for (HTMLFormElement* element : {lower.get(), upper.get(), empty.get(), nul.get()}) index.Set(element);
  EXPECT_EQ(index.Find(u"group"), lower.get());
  EXPECT_EQ(index.Find(u"GROUP"), upper.get());
  EXPECT_EQ(index.Find(u""), empty.get());
  EXPECT_EQ(index.Find(Text(u"g\0", 2)), nul.get());
  EXPECT_EQ(index.Find(u"g"), nullptr);
  EXPECT_EQ(index.Find(u"Group"), nullptr);
}

}  // namespace
}  // namespace pelmet::scan
