/*
 * Checks the helpers that stand between an entry's text and the code page 932 word list. One swaps
 * typed characters without a code for near twins that have one, one returns the problem with a
 * text or nothing when the file can hold it, and two build the words shown to the user.
 */
#include "settings/entry_text.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using sorazumi::EntryProblem;
using sorazumi::QuotedEntry;
using sorazumi::ToCodePageForms;
using sorazumi::UnsavableEntryMessage;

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

namespace {

TEST(QuotedEntry, ShowsWhatAMessageCannotShowAsStandIns) {
  const std::pair<const char*, const char*> cases[] = {
      {"石の上にも→三年", "「石の上にも→三年」"},
      {"", "「」"},
      {"a\tb\r", "「a␉b␍」"},
      {"\x7f", "「␡」"},
      {"\xC2\x85", "「\uFFFD」"},  // a C1 control
      {"x\xFFy", "「x\uFFFDy」"},  // not UTF-8
  };
  // Control characters appear as their control pictures: tab, 0x09, becomes U+2409, and carriage
  // return, 0x0D, becomes U+240D. A C1 control and a stray byte become U+FFFD.
  for (const auto& [text, shown] : cases) EXPECT_EQ(QuotedEntry(text), shown) << text;
}

TEST(UnsavableEntryMessage, QuotesTheEntryAndNamesTheCharacter) {
  const std::string m = UnsavableEntryMessage("笑顔😀です", U'\U0001F600');
  // rfind with position 0 can match at the start alone, so this is a prefix test.
  EXPECT_EQ(m.rfind("言葉「笑顔😀です」を保存できません。", 0), 0u) << m;
  EXPECT_NE(m.find("「😀」（U+1F600）"), std::string::npos) << m;
}

}  // namespace
