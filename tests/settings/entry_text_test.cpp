#include "settings/entry_text.h"

#include <gtest/gtest.h>

namespace {

using sorazumi::EntryProblem;
using sorazumi::ToCodePageForms;

TEST(CodePageForms, TurnsWhatInputMethodsTypeAndLeavesTheRest) {
  EXPECT_EQ(ToCodePageForms("〜‖−¢£¬—"), "～∥－￠￡￢―");
  EXPECT_EQ(ToCodePageForms("石の上にも→三年 abc"), "石の上にも→三年 abc");
  EXPECT_EQ(ToCodePageForms(""), "");
}

TEST(EntryProblem, AcceptsWhatTheFileCanHold) {
  for (const char* ok : {"", "a,b", " 前後に空白 ", "心→技", "～∥－￠￡￢―", "ｶﾀｶﾅ", "①Ⅲ㈱"})
    EXPECT_FALSE(EntryProblem(ok)) << ok;
}

TEST(EntryProblem, NamesTheFirstCharacterTheFileCannotHold) {
  const auto problem = EntryProblem("ab〜c");  // the wave dash itself has no code
  ASSERT_TRUE(problem);
  EXPECT_NE(problem->find("U+301C"), std::string::npos) << *problem;
  EXPECT_TRUE(EntryProblem("\x7f"));
  EXPECT_TRUE(EntryProblem("\xC2\x85"));  // a C1 control
  EXPECT_TRUE(EntryProblem("\xFF"));      // not UTF-8 at all
}

}  // namespace
