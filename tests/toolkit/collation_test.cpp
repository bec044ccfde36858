/*
 * Checks how Collator picks its locale from three environment values and how its sort keys order
 * texts. Keys are compared directly: equal keys mean the texts count as the same, and a smaller
 * key sorts first. The locale tests try explicit values and then the environment itself; the
 * others build a Collator for a named locale and compare keys or sorted lists.
 */
#include "toolkit/collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/widget_test_support.h"

namespace toolkit {
namespace {

struct EnvCase {
  // The three are read in the order of these fields. A null or an empty value is passed over for
  // the next one.
  const char* lc_all;
  const char* lc_collate;
  const char* lang;
  std::string locale;
};

class LocaleFromEnvironmentTest : public ::testing::TestWithParam<EnvCase> {};

TEST_P(LocaleFromEnvironmentTest, TakesTheFirstNonEmptyVariable) {
  const EnvCase& c = GetParam();
  EXPECT_EQ(Collator::LocaleFromEnvironment(c.lc_all, c.lc_collate, c.lang), c.locale);
  // The same three values now go through the environment, so the form without arguments has to
  // reach the same answer as the explicit one.
  testing_support::ScopedLocale env(c.lc_all, c.lc_collate, c.lang);
  EXPECT_EQ(Collator::LocaleFromEnvironment(), c.locale);
}

// An encoding after the dot and a modifier after the at sign are cut off: with the first two
// values empty or null, "fr_CA.UTF-8@mod" gives "fr_CA".
INSTANTIATE_TEST_SUITE_P(
    Variables, LocaleFromEnvironmentTest,
    ::testing::Values(EnvCase{"ja_JP.UTF-8", "de_DE", "sv_SE", "ja_JP"},
                      EnvCase{nullptr, "de_DE@euro", "sv_SE", "de_DE"},
                      EnvCase{"", "", "sv_SE.ISO-8859-1", "sv_SE"},
                      EnvCase{"", nullptr, "fr_CA.UTF-8@mod", "fr_CA"},
                      EnvCase{"en_US", nullptr, nullptr, "en_US"},
                      // C and POSIX mean Japanese, and the later variables are not read.
                      EnvCase{"C.UTF-8", "de_DE", nullptr, "ja"},
                      EnvCase{"POSIX", nullptr, "de_DE", "ja"},
                      EnvCase{nullptr, "C", "de_DE", "ja"},
                      EnvCase{nullptr, nullptr, nullptr, "ja"}, EnvCase{"", "", "", "ja"}));

// The sort is stable, so texts with equal keys keep the order they came in.
std::vector<std::string> Sorted(const Collator& c, std::vector<std::string> texts) {
  std::stable_sort(texts.begin(), texts.end(), [&](const std::string& a, const std::string& b) {
    return c.sort_key(a) < c.sort_key(b);
  });
  return texts;
}

TEST(Collator, IgnoresCaseButNotAccents) {
  const Collator c("en_US");
  EXPECT_EQ(c.sort_key("apple"), c.sort_key("APPLE"));
  EXPECT_EQ(c.sort_key("Äpfel"), c.sort_key("äPFEL"));
  EXPECT_LT(c.sort_key("resume"), c.sort_key("résumé"));
  // Byte order would put "B" (0x42) before "a" (0x61); the keys put it between "a" and "c".
  EXPECT_LT(c.sort_key("a"), c.sort_key("B"));
  EXPECT_LT(c.sort_key("B"), c.sort_key("c"));
  EXPECT_LT(c.sort_key(""), c.sort_key("a"));
}

TEST(Collator, OrdersByTheLocale) {
  const std::vector<std::string> words{"zebra", "ärlig", "apple"};
  // Swedish counts ä as a letter after z. German sorts it with a, so there "ärlig" follows "apple"
  // only because r comes after p.
  EXPECT_EQ(Sorted(Collator("sv_SE"), words),
            (std::vector<std::string>{"apple", "zebra", "ärlig"}));
  EXPECT_EQ(Sorted(Collator("de_DE"), words),
            (std::vector<std::string>{"apple", "ärlig", "zebra"}));
  EXPECT_EQ(Sorted(Collator("ja"), {"一", "亜"}), (std::vector<std::string>{"亜", "一"}));
  // An unknown locale sorts as the root order does.
  EXPECT_EQ(Sorted(Collator("xx_YY"), {"一", "亜"}), (std::vector<std::string>{"一", "亜"}));
}

// The long texts differ only in their last character, so a key cut off at some shorter length
// would make them equal and fail the comparison.
TEST(Collator, KeysOfLongTextsAreWhole) {
  const Collator c("ja");
  const std::string base(500, 'a');
  EXPECT_LT(c.sort_key(base + "b"), c.sort_key(base + "c"));
  EXPECT_EQ(c.sort_key(base + "B"), c.sort_key(base + "b"));
  std::string kana;
  for (int i = 0; i < 200; ++i) kana += "あ";
  EXPECT_LT(c.sort_key(kana + "い"), c.sort_key(kana + "う"));
}

TEST(Collator, InvalidUtf8CountsAsAReplacementCharacter) {
  const Collator c("en_US");
  EXPECT_EQ(c.sort_key("a\xff"), c.sort_key("a\xef\xbf\xbd"));
  // The two bytes of the cut-off character count as one replacement character together, not as one
  // each.
  EXPECT_EQ(c.sort_key("\xe3\x81"), c.sort_key("\xef\xbf\xbd"));  // a cut-off あ
  EXPECT_NE(c.sort_key("a\xff"), c.sort_key("a"));
}

}  // namespace
}  // namespace toolkit
