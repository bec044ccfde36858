/*
 * Pins down how setting texts become numbers and booleans and how values are written back. Two
 * readers carry most of the tests: a lenient one that takes the number a text starts with, and a
 * strict one that throws ConversionError unless the whole text is a plain number. The integer,
 * single, boolean and comparison tests expect the strict grammar, adding their own rounding and
 * range rules. Tables of texts and expected values drive most checks, and further tests cover
 * overflow, error messages, a decimal-comma locale and round trips.
 */
#include "store/conversions.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

#include "support/temp_dir.h"

namespace store {
namespace {

struct NumberCase {
  const char* text;
  double value;
};

// GoogleTest calls this to describe a failing parameter; the quotes make empty texts and outer
// blanks visible.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

// Named apart from the plain LeadingNumber suite because the tests of one GoogleTest suite must
// share a fixture class.
class LeadingNumberTest : public testing::TestWithParam<NumberCase> {};

TEST_P(LeadingNumberTest, ReadsTheLongestLeadingNumber) {
  EXPECT_DOUBLE_EQ(LeadingNumber(GetParam().text), GetParam().value) << GetParam().text;
}

// Reading stops at the first character that cannot continue the number, and a text with no number
// gives 0. An exponent without digits is dropped, so "1e+" gives 1. Blanks inside are skipped, so
// "1 000" gives 1000 and "- 3" gives -3. Hexadecimal is not known: "0x10" stops at the x and gives
// 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, LeadingNumberTest,
    testing::Values(NumberCase{"12abc", 12}, NumberCase{" 16777215", 16777215},
                    NumberCase{"2.5", 2.5}, NumberCase{"abc", 0}, NumberCase{"", 0},
                    NumberCase{"-3x", -3}, NumberCase{"+7", 7}, NumberCase{"1e2", 100},
                    NumberCase{"1E-2", 0.01}, NumberCase{"1e", 1}, NumberCase{"1e+", 1},
                    NumberCase{"1ex", 1}, NumberCase{".5", 0.5}, NumberCase{"0.125", 0.125},
                    NumberCase{"5.", 5}, NumberCase{"\t 42 \t", 42}, NumberCase{"1 000", 1000},
                    NumberCase{"- 3", -3}, NumberCase{"-", 0}, NumberCase{".", 0},
                    NumberCase{"+.", 0}, NumberCase{"e5", 0}, NumberCase{"1.2.3", 1.2},
                    NumberCase{"0x10", 0}, NumberCase{"12,5", 12}, NumberCase{"--1", 0},
                    NumberCase{"2\r\n", 2}));

TEST(LeadingNumber, OverflowIsInfiniteNotAnError) {
  EXPECT_EQ(LeadingNumber("1e999"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(LeadingNumber("-1e999"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(LeadingNumber("1e-999"), 0);
  // Twenty nines is 1e20 less 1, far finer than the gap between doubles at that size, so the
  // nearest double is 1e20 itself.
  EXPECT_EQ(LeadingNumber("99999999999999999999"), 1e20);
}

// A GTK program runs under the user's locale; a decimal comma there must not change how
// setting texts are read or written. The locale is built into a temporary folder when the
// system has none with a comma.
class DecimalCommaLocale {
 public:
  DecimalCommaLocale() {
    // A null locale only queries the current one. The result is copied because a later setlocale
    // call may overwrite the returned string.
    saved_ = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr) {
      active_ = true;
      return;
    }
    const char* old_path = std::getenv("LOCPATH");
    if (old_path != nullptr) saved_path_ = old_path;
    std::string command = "localedef -i de_DE -f UTF-8 '" +
                          (temp_.path() / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    // When localedef is absent or fails, active_ stays false and the test using this object skips
    // itself.
    if (std::system(command.c_str()) != 0) return;
    ::setenv("LOCPATH", temp_.path().c_str(), 1);
    // The second attempt can succeed because glibc looks for locales in the folder LOCPATH names,
    // which now holds the one just built.
    active_ = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  }
  ~DecimalCommaLocale() {
    // The numeric locale belongs to the whole process, so leaving the comma in place would affect
    // later tests.
    std::setlocale(LC_NUMERIC, saved_.c_str());
    if (saved_path_) {
      ::setenv("LOCPATH", saved_path_->c_str(), 1);
    } else {
      ::unsetenv("LOCPATH");
    }
  }
  // A copy would restore the process-wide settings a second time, possibly after something else
  // had changed them.
  DecimalCommaLocale(const DecimalCommaLocale&) = delete;
  DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

  bool active() const { return active_; }

 private:
  // Members are destroyed after the destructor's body, so the locale is switched back before this
  // folder object goes away.
  testing_support::TempDir temp_;
  std::string saved_;
  std::optional<std::string> saved_path_;
  bool active_ = false;
};

TEST(Conversions, IgnoreTheLocalesDecimalMark) {
  DecimalCommaLocale locale;
  if (!locale.active()) GTEST_SKIP() << "no locale with a decimal comma can be had";
  // Without this check, a locale of that name with a decimal point would let the test pass without
  // proving anything.
  ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
  EXPECT_DOUBLE_EQ(LeadingNumber("2.5"), 2.5);
  EXPECT_DOUBLE_EQ(StrictNumber("10.5"), 10.5);
  // A reader that followed the locale would take this as 10.5, so the refusal matters as much as
  // the accepted points above.
  EXPECT_THROW(StrictNumber("10,5"), ConversionError);
  EXPECT_EQ(ToSingle("10.5"), 10.5f);
  EXPECT_EQ(SingleText(10.5f), "10.5");
}

struct StrictCase {
  const char* text;
  std::optional<double> value;  // nullopt: must fail
};

void PrintTo(const StrictCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class StrictNumberTest : public testing::TestWithParam<StrictCase> {};

TEST_P(StrictNumberTest, AcceptsOnlyAPlainNumber) {
  const StrictCase& c = GetParam();
  if (c.value) {
    EXPECT_DOUBLE_EQ(StrictNumber(c.text), *c.value) << c.text;
  } else {
    EXPECT_THROW(StrictNumber(c.text), ConversionError) << c.text;
  }
}

// Spaces and tabs around the number are allowed, but a newline is not, so "1\n" fails. Exponents,
// inner blanks and trailing letters fail too: "12abc" throws here, while LeadingNumber reads it as
// 12.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrictNumberTest,
    testing::Values(StrictCase{"2.0", 2}, StrictCase{" 16777215", 16777215},
                    StrictCase{"16777215 ", 16777215}, StrictCase{"\t-2.5\t", -2.5},
                    StrictCase{"+3", 3}, StrictCase{".5", 0.5}, StrictCase{"5.", 5},
                    StrictCase{"007", 7}, StrictCase{"-0", 0}, StrictCase{"", std::nullopt},
                    StrictCase{"   ", std::nullopt}, StrictCase{"abc", std::nullopt},
                    StrictCase{"12abc", std::nullopt}, StrictCase{"1 2", std::nullopt},
                    StrictCase{"1e3", std::nullopt}, StrictCase{".", std::nullopt},
                    StrictCase{"-", std::nullopt}, StrictCase{"+-1", std::nullopt},
                    StrictCase{"1,5", std::nullopt}, StrictCase{"0x1A", std::nullopt},
                    StrictCase{"inf", std::nullopt}, StrictCase{"nan", std::nullopt},
                    StrictCase{"1\n", std::nullopt}));

TEST(StrictNumber, ErrorNamesTheText) {
  try {
    StrictNumber("12abc");
    // Reached when nothing was thrown; the explicit try block is needed because the message is
    // inspected afterwards.
    FAIL() << "no error";
  } catch (const ConversionError& e) {
    EXPECT_NE(std::string(e.what()).find("12abc"), std::string::npos) << e.what();
  }
}

// Four hundred nines exceed the largest double, about 1.8e308. LeadingNumber gives infinity for
// overflow, whereas the strict reader throws.
TEST(StrictNumber, TooManyDigitsForADoubleFails) {
  EXPECT_THROW(StrictNumber(std::string(400, '9')), ConversionError);
}

struct IntCase {
  const char* text;
  // nullopt means the conversion must throw. The same case type serves the 32-bit and 16-bit
  // tables.
  std::optional<long long> value;
};

void PrintTo(const IntCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ToInt32Test : public testing::TestWithParam<IntCase> {};

TEST_P(ToInt32Test, RoundsHalfToEvenWithinRange) {
  const IntCase& c = GetParam();
  if (c.value) {
    EXPECT_EQ(ToInt32(c.text), *c.value) << c.text;
  } else {
    EXPECT_THROW(ToInt32(c.text), ConversionError) << c.text;
  }
}

// The range applies to the rounded value. "2147483647.4" rounds down and fits, but "2147483647.5"
// is a tie that goes to the even 2147483648 and fails. At the other end "-2147483648.5" ties to
// the even -2147483648 and is accepted.
INSTANTIATE_TEST_SUITE_P(
    Texts, ToInt32Test,
    testing::Values(IntCase{"2.0", 2}, IntCase{"2.5", 2}, IntCase{"3.5", 4}, IntCase{"-2.5", -2},
                    IntCase{"-3.5", -4}, IntCase{"2.4999", 2}, IntCase{"2.5001", 3},
                    IntCase{"0.5", 0}, IntCase{" 16777215", 16777215},
                    IntCase{"2147483647", 2147483647}, IntCase{"2147483647.4", 2147483647},
                    IntCase{"2147483647.5", std::nullopt}, IntCase{"2147483648", std::nullopt},
                    IntCase{"-2147483648", -2147483648LL}, IntCase{"-2147483648.5", -2147483648LL},
                    IntCase{"-2147483649", std::nullopt}, IntCase{"1e3", std::nullopt},
                    IntCase{"", std::nullopt}, IntCase{"x", std::nullopt}));

class ToInt16Test : public testing::TestWithParam<IntCase> {};

TEST_P(ToInt16Test, RoundsHalfToEvenWithinRange) {
  const IntCase& c = GetParam();
  if (c.value) {
    EXPECT_EQ(ToInt16(c.text), *c.value) << c.text;
  } else {
    EXPECT_THROW(ToInt16(c.text), ConversionError) << c.text;
  }
}

// The limits behave as for 32 bits: "32767.5" ties up to 32768 and fails, while "-32768.5" ties to
// -32768 and fits. "16777215" is a valid 32-bit value but too large here.
INSTANTIATE_TEST_SUITE_P(
    Texts, ToInt16Test,
    testing::Values(IntCase{"36", 36}, IntCase{"32767", 32767}, IntCase{"32767.5", std::nullopt},
                    IntCase{"32768", std::nullopt}, IntCase{"-32768", -32768},
                    IntCase{"-32768.5", -32768}, IntCase{"-32769", std::nullopt},
                    IntCase{"16777215", std::nullopt}, IntCase{"4.5", 4}, IntCase{"5.5", 6}));

TEST(ToSingle, RoundsToSinglePrecision) {
  EXPECT_EQ(ToSingle("10.5"), 10.5f);
  EXPECT_EQ(ToSingle(" 36 "), 36.0f);
  EXPECT_EQ(ToSingle("0.1"), 0.1f);
  // This is 2^24 + 1, halfway between the floats 16777216 and 16777218; the tie goes to the even
  // significand.
  EXPECT_EQ(ToSingle("16777217"), 16777216.0f);  // beyond single precision's integers
  EXPECT_THROW(ToSingle("1e3"), ConversionError);
  EXPECT_THROW(ToSingle("1" + std::string(40, '0')), ConversionError);  // above FLT_MAX
  EXPECT_THROW(ToSingle("ten"), ConversionError);
}

struct BoolCase {
  const char* text;
  std::optional<bool> value;
};

void PrintTo(const BoolCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ToBooleanTest : public testing::TestWithParam<BoolCase> {};

TEST_P(ToBooleanTest, ReadsTruthWordsAndNumbers) {
  const BoolCase& c = GetParam();
  if (c.value) {
    EXPECT_EQ(ToBoolean(c.text), *c.value) << c.text;
  } else {
    EXPECT_THROW(ToBoolean(c.text), ConversionError) << c.text;
  }
}

// The words match in any letter case with outer blanks ignored, but must be complete. Other texts
// go by the strict number rules: zero is false and nonzero is true, so "0.5" is true and "1e0"
// throws.
INSTANTIATE_TEST_SUITE_P(
    Texts, ToBooleanTest,
    testing::Values(BoolCase{"True", true}, BoolCase{"False", false}, BoolCase{"TRUE", true},
                    BoolCase{"false", false}, BoolCase{"tRuE", true}, BoolCase{" True ", true},
                    BoolCase{"\tfalse", false}, BoolCase{"0", false}, BoolCase{"0.0", false},
                    BoolCase{"-1", true}, BoolCase{"1", true}, BoolCase{"0.5", true},
                    BoolCase{"yes", std::nullopt}, BoolCase{"Tru", std::nullopt},
                    BoolCase{"Truee", std::nullopt}, BoolCase{"", std::nullopt},
                    BoolCase{"1e0", std::nullopt}, BoolCase{"T rue", std::nullopt}));

// A text that is no number throws instead of comparing unequal, so callers cannot treat "True" as
// a mere mismatch with 1.
TEST(NumericEquals, ComparesTheStrictNumber) {
  EXPECT_TRUE(NumericEquals("1", 1));
  EXPECT_TRUE(NumericEquals(" 1.0 ", 1));
  EXPECT_TRUE(NumericEquals("-0", 0));
  EXPECT_FALSE(NumericEquals("1.5", 1));
  EXPECT_FALSE(NumericEquals("2", 1));
  EXPECT_THROW(NumericEquals("True", 1), ConversionError);
  EXPECT_THROW(NumericEquals("", 0), ConversionError);
  EXPECT_THROW(NumericEquals("1x", 1), ConversionError);
}

TEST(RoundHalfEven, TiesGoToEven) {
  EXPECT_EQ(RoundHalfEven(0.5), 0);
  EXPECT_EQ(RoundHalfEven(1.5), 2);
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  // Comparing with 0 also accepts negative zero.
  EXPECT_EQ(RoundHalfEven(-0.5), 0);
  EXPECT_EQ(RoundHalfEven(-1.5), -2);
  EXPECT_EQ(RoundHalfEven(2.6), 3);
}

TEST(IntegerText, WritesPlainDecimal) {
  EXPECT_EQ(IntegerText(0), "0");
  EXPECT_EQ(IntegerText(-5), "-5");
  EXPECT_EQ(IntegerText(16777215), "16777215");
  // The minimum has no positive counterpart in long long, so code that negates first and then
  // writes digits would overflow here.
  EXPECT_EQ(IntegerText(std::numeric_limits<long long>::min()), "-9223372036854775808");
}

struct SingleCase {
  float value;
  const char* text;
};

void PrintTo(const SingleCase& c, std::ostream* os) { *os << c.text; }

class SingleTextTest : public testing::TestWithParam<SingleCase> {};

TEST_P(SingleTextTest, WritesTheShortestTextOfAtMostSevenDigits) {
  EXPECT_EQ(SingleText(GetParam().value), GetParam().text);
}

// Digits beyond the seventh are rounded away and padded with zeros where needed: 16777216 becomes
// 1677722 followed by a zero, "16777220". Large and small values still avoid exponents, and
// negative zero loses its sign.
INSTANTIATE_TEST_SUITE_P(
    Values, SingleTextTest,
    testing::Values(SingleCase{36.0f, "36"}, SingleCase{10.5f, "10.5"}, SingleCase{0.1f, "0.1"},
                    SingleCase{0.0f, "0"}, SingleCase{-0.0f, "0"}, SingleCase{-12.25f, "-12.25"},
                    SingleCase{100.0f, "100"}, SingleCase{1e10f, "10000000000"},
                    SingleCase{0.00001f, "0.00001"}, SingleCase{16777216.0f, "16777220"},
                    SingleCase{1.0000001f, "1"}, SingleCase{1.2345678f, "1.234568"},
                    SingleCase{72.75f, "72.75"}, SingleCase{1.0f / 3, "0.3333333"}));

// Covers sizes from 0.1 to 200.0. These need at most four significant digits, so the seven-digit
// limit loses nothing. Counting in whole tenths keeps rounding errors from building up across the
// loop.
TEST(SingleText, ReadsBackAsTheSameFloatForFontSizes) {
  for (int tenths = 1; tenths <= 2000; ++tenths) {
    float size = static_cast<float>(tenths) / 10;
    std::string text = SingleText(size);
    // An exponent would make the text unreadable to ToSingle, which refuses such forms.
    EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    EXPECT_EQ(ToSingle(text), size) << text;
  }
}

// Infinity and NaN have no plain decimal text that the strict reader would accept.
TEST(SingleText, RefusesNonFiniteValues) {
  EXPECT_THROW(SingleText(std::numeric_limits<float>::infinity()), ConversionError);
  EXPECT_THROW(SingleText(std::numeric_limits<float>::quiet_NaN()), ConversionError);
}

TEST(BooleanText, WritesTrueAndFalse) {
  EXPECT_EQ(BooleanText(true), "True");
  EXPECT_EQ(BooleanText(false), "False");
  // The written words must also read back as the same values.
  EXPECT_TRUE(ToBoolean(BooleanText(true)));
  EXPECT_FALSE(ToBoolean(BooleanText(false)));
}

}  // namespace
}  // namespace store
