#include "scan/number_reading.hpp"

#include <gtest/gtest.h>

#include "text_literals.hpp"

namespace pelmet::scan {
namespace {

struct NumberCase {
  const char* text;
  std::int32_t expected;
};

class ReadWholeNumberTest : public testing::TestWithParam<NumberCase> {};

TEST_P(ReadWholeNumberTest, Reads) {
  EXPECT_EQ(ReadWholeNumber(T(GetParam().text)), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadWholeNumberTest,
    testing::Values(NumberCase{"20", 20}, NumberCase{"", 0}, NumberCase{"abc", 0},
                    NumberCase{"12abc", 12}, NumberCase{"12.5", 12}, NumberCase{"13.5", 14},
                    NumberCase{"-12.5", -12}, NumberCase{"0.5", 0}, NumberCase{"1.5", 2},
                    NumberCase{"12.51", 13}, NumberCase{"1E3", 1000}, NumberCase{"1e3", 1000},
                    NumberCase{"2.5E1", 25}, NumberCase{"1E", 1}, NumberCase{"1E+", 1},
                    NumberCase{"15E-1", 2}, NumberCase{"+7", 7}, NumberCase{"-7", -7},
                    NumberCase{"- 7", 0}, NumberCase{" 7", 0}, NumberCase{"12.", 12},
                    NumberCase{".6", 1}, NumberCase{".", 0}, NumberCase{"inf", 0},
                    NumberCase{"nan", 0}, NumberCase{"0x10", 0}, NumberCase{"1,000", 1},
                    // Out of range saturates rather than failing.
                    NumberCase{"2147483647", 2147483647}, NumberCase{"2147483648", 2147483647},
                    NumberCase{"99999999999", 2147483647},
                    NumberCase{"-2147483648", -2147483647 - 1},
                    NumberCase{"-99999999999", -2147483647 - 1},
                    NumberCase{"1E999", 2147483647}, NumberCase{"-1E999", -2147483647 - 1},
                    NumberCase{"1E-999", 0}, NumberCase{"2147483647.4", 2147483647}));

TEST(ReadWholeNumberTest, HugeDigitStringsAndTinyFractions) {
  EXPECT_EQ(ReadWholeNumber(T(std::string(400, '9'))), 2147483647);
  EXPECT_EQ(ReadWholeNumber(T("0." + std::string(400, '0') + "1")), 0);
  EXPECT_EQ(ReadWholeNumber(T("0." + std::string(400, '0') + "1E999")), 2147483647);
}

TEST(ReadWholeNumberTest, FullWidthDigitsAreNotDigits) {
  EXPECT_EQ(ReadWholeNumber(u"\uff11\uff12"), 0);
}

}  // namespace
}  // namespace pelmet::scan
