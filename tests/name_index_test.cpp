// The radio look-back's index: the latest control of exactly each name.
#include "scan/name_index.hpp"

#include <gtest/gtest.h>

#include <memory>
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

// Controls named after `names`, which must outlive them.
class Controls {
 public:
  // Appends a control of this name and returns its position.
  std::size_t Add(const Text& name) {
    names_.push_back(std::make_unique<Text>(name));
    ParsedControl control;
    control.name = *names_.back();
    list.push_back(control);
    return list.size() - 1;
  }

  std::vector<ParsedControl> list;

 private:
  std::vector<std::unique_ptr<Text>> names_;
};

TEST(NameIndexTest, KeepsTheLatestControlOfEachNameThroughGrowth) {
  Controls controls;
  NameIndex index(controls.list);
  EXPECT_EQ(index.Find(u"a"), NameIndex::kNone);
  std::vector<std::size_t> first, second;
  // The list grows (and moves) while the index is filled.
  for (int i = 0; i < 5000; ++i) first.push_back(controls.Add(NameNumber(i)));
  for (std::size_t position : first) index.Set(position);
  // A second control for every other name replaces the first.
  for (int i = 0; i < 5000; i += 2) second.push_back(controls.Add(NameNumber(i)));
  for (std::size_t position : second) index.Set(position);
  for (int i = 0; i < 5000; ++i) {
    const std::size_t expected = i % 2 == 0 ? second[static_cast<std::size_t>(i / 2)] : first[static_cast<std::size_t>(i)];
    ASSERT_EQ(index.Find(NameNumber(i)), expected) << i;
  }
  EXPECT_EQ(index.Find(u"n5000"), NameIndex::kNone);
}

TEST(NameIndexTest, NamesMatchExactly) {
  Controls controls;
  NameIndex index(controls.list);
  const std::size_t lower = controls.Add(u"group"), upper = controls.Add(u"GROUP"), empty = controls.Add(u""),
                    nul = controls.Add(Text(u"g\0", 2));
  for (std::size_t position : {lower, upper, empty, nul}) index.Set(position);
  EXPECT_EQ(index.Find(u"group"), lower);
  EXPECT_EQ(index.Find(u"GROUP"), upper);
  EXPECT_EQ(index.Find(u""), empty);
  EXPECT_EQ(index.Find(Text(u"g\0", 2)), nul);
  EXPECT_EQ(index.Find(u"g"), NameIndex::kNone);
  EXPECT_EQ(index.Find(u"Group"), NameIndex::kNone);
}

}  // namespace
}  // namespace pelmet::scan
