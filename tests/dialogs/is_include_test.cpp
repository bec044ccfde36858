/*
 * Checks that IsInclude(a, b) means (a & b) == a: zero is included even in zero, 3 is not in 1
 * although they share a bit, and -1 needs the sign bit too.
 */
#include "dialogs/mIsInclude.h"

#include <gtest/gtest.h>

namespace {

TEST(IsInclude, TrueExactlyWhenEveryBitOfTheFirstIsInTheSecond) {
  struct Case {
    std::int32_t a, b;
    bool included;
  };
  for (const Case& c : {Case{0, 0x12543, true}, Case{0, 0, true}, Case{0x100, 0x12543, true},
                        Case{0x2000, 0x100, false}, Case{3, 1, false}, Case{3, 3, true},
                        Case{-1, -1, true}, Case{-1, 0x7FFFFFFF, false}})
    EXPECT_EQ(sorazumi::IsInclude(c.a, c.b), c.included) << c.a << " in " << c.b;
}

}  // namespace
