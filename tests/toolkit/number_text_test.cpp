/*
 * Checks that numbers are written with a full stop and without grouping while the process runs in
 * a locale whose decimal mark is a comma. Each locale is set and probed first, then both the fixed
 * and the shortest form are compared with exact texts.
 */
#include "toolkit/number_text.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "support/scoped_locale.h"

namespace toolkit {
namespace {

struct FixedCase {
  double value;
  int decimals;
  const char* text;
};

struct ShortestCase {
  double value;
  const char* text;
};

class NumberTextInLocale : public testing::TestWithParam<const char*> {};

TEST_P(NumberTextInLocale, WritesAFullStopAndNoGrouping) {
  testing_support::ScopedLocale locale(LC_ALL, GetParam());
  ASSERT_TRUE(locale.ok()) << GetParam() << " is not generated (scripts/setup.sh makes it)";
  // The locale does write a comma: the cases below would fail through printf.
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  ASSERT_STREQ(probe, "1,5");

  // 0.125 and 2.5 are exact in binary, so they are true ties and go to the even digit: "0.12" and
  // "2". 9.996 carries into a new digit, giving "10.00".
  const FixedCase fixed[] = {
      {12.0, 2, "12.00"},          {13.333333, 2, "13.33"}, {0.125, 2, "0.12"}, {-3.75, 1, "-3.8"},
      {1234567.5, 1, "1234567.5"}, {9.996, 2, "10.00"},     {2.5, 0, "2"},      {0, 3, "0.000"},
  };
  for (const auto& c : fixed)
    EXPECT_EQ(FixedText(c.value, c.decimals), c.text) << c.value << " to " << c.decimals;

  const ShortestCase shortest[] = {
      {10.5, "10.5"}, {36, "36"}, {0.1, "0.1"}, {1234567.25, "1234567.25"}, {-8, "-8"},
  };
  for (const auto& c : shortest) EXPECT_EQ(ShortestText(c.value), c.text) << c.value;
}

INSTANTIATE_TEST_SUITE_P(CommaDecimal, NumberTextInLocale,
                         testing::ValuesIn(testing_support::kCommaDecimalLocales));

}  // namespace
}  // namespace toolkit
