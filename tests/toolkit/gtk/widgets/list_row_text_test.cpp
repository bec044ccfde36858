/*
 * Checks that ListRowText returns an entry unchanged up to kListRowMaxCodePoints code points, and
 * cuts a longer one to that many with an ellipsis after them, by running one comparison over a
 * table of entries.
 */
#include <gtest/gtest.h>

#include <string>

#include "toolkit/gtk/widgets/list_box_control.h"

namespace toolkit::gtk {
namespace {

std::string Repeat(const std::string& piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

struct RowCase {
  const char* name;
  std::string entry;
  std::string row;
};

// gtest finds this by argument-dependent lookup and shows a parameter by its name, not by its
// megabytes of text.
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class ListRowTextTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(ListRowTextTest, ShowsTheStartOfALongEntryWholeCharactersOnly) {
  EXPECT_EQ(ListRowText(GetParam().entry), GetParam().row);
}

// The mixed-width row needs a multiple of 4: kMax / 4 repeats of four characters.
constexpr std::size_t kMax = kListRowMaxCodePoints;

INSTANTIATE_TEST_SUITE_P(
    Entries, ListRowTextTest,
    ::testing::Values(
        RowCase{"empty", "", ""}, RowCase{"short", "心→技", "心→技"},
        RowCase{"exactly_as_long_as_shown", Repeat("永", kMax), Repeat("永", kMax)},
        RowCase{"one_more", Repeat("永", kMax + 1), Repeat("永", kMax) + "…"},
        // Characters of one, two, three and four bytes: cut between them.
        RowCase{"mixed_widths", Repeat("aé永😀", kMax), Repeat("aé永😀", kMax / 4) + "…"},
        RowCase{"ten_megabytes", Repeat("永", 10'000'000 / 3), Repeat("永", kMax) + "…"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace toolkit::gtk
