/*
 * Pins down how face names are folded to one spelling and how a kind is found for them. AliasKind
 * knows particular names, however their width, case and spacing vary, while GuessKind looks for
 * telling words anywhere in a name; both give nullopt when they find nothing. The two
 * parameterized suites share one case type, and FoldFaceName is tested on its own below them.
 */
#include "toolkit/text/face_aliases.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace toolkit::text {
namespace {

struct AliasCase {
  std::string name;
  // nullopt is an expected result like the others: the name must stay without a kind.
  std::optional<FaceKind> kind;
};

class AliasKindTest : public ::testing::TestWithParam<AliasCase> {};

TEST_P(AliasKindTest, MapsWindowsNamesInAnyWidthAndCase) {
  EXPECT_EQ(AliasKind(GetParam().name), GetParam().kind) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Names, AliasKindTest,
    ::testing::Values(
        AliasCase{"ＭＳ Ｐ明朝", FaceKind::kPMincho}, AliasCase{"ＭＳ 明朝", FaceKind::kMincho},
        AliasCase{"ＭＳ Ｐゴシック", FaceKind::kPGothic},
        AliasCase{"ＭＳ ゴシック", FaceKind::kGothic}, AliasCase{"MS PMincho", FaceKind::kPMincho},
        AliasCase{"MS Mincho", FaceKind::kMincho}, AliasCase{"MS PGothic", FaceKind::kPGothic},
        AliasCase{"MS Gothic", FaceKind::kGothic}, AliasCase{"MS UI Gothic", FaceKind::kPGothic},
        AliasCase{"Meiryo", FaceKind::kGothic}, AliasCase{"メイリオ", FaceKind::kGothic},
        AliasCase{"Yu Gothic", FaceKind::kGothic}, AliasCase{"游ゴシック", FaceKind::kGothic},
        AliasCase{"Yu Mincho", FaceKind::kMincho}, AliasCase{"游明朝", FaceKind::kMincho},
        AliasCase{"HG丸ｺﾞｼｯｸM-PRO", FaceKind::kGothic},
        // Widths, spaces and case as other programs write the names.
        AliasCase{"MS P明朝", FaceKind::kPMincho}, AliasCase{"ＭＳ　Ｐ明朝", FaceKind::kPMincho},
        AliasCase{"ms pmincho", FaceKind::kPMincho},
        AliasCase{"ＭＳ Ｐｍｉｎｃｈｏ", FaceKind::kPMincho},
        AliasCase{"  MS   Gothic ", FaceKind::kGothic},
        AliasCase{"hg丸ゴシックm-pro", FaceKind::kGothic},
        // Names that merely look alike stay unmapped.
        AliasCase{"MS Sans Serif", std::nullopt}, AliasCase{"ＭＳ Ｐ明朝体", std::nullopt},
        AliasCase{"MSPMincho", std::nullopt}, AliasCase{"IPAMincho", std::nullopt},
        AliasCase{"", std::nullopt}));

// A class of its own keeps these rows away from AliasKind, which answers differently: "MS Sans
// Serif" has no alias above, while "Microsoft Sans Serif" is guessed as kGothic here.
class GuessKindTest : public ::testing::TestWithParam<AliasCase> {};

TEST_P(GuessKindTest, ReadsTheKindFromTheName) {
  EXPECT_EQ(GuessKind(GetParam().name), GetParam().kind) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Names, GuessKindTest,
                         ::testing::Values(AliasCase{"ヒラギノ明朝 ProN", FaceKind::kMincho},
                                           AliasCase{"Hiragino Mincho ProN", FaceKind::kMincho},
                                           AliasCase{"Noto Serif CJK JP", FaceKind::kMincho},
                                           AliasCase{"源ノ明朝", FaceKind::kMincho},
                                           AliasCase{"セリフ", FaceKind::kMincho},
                                           AliasCase{"ＤＦ平成ゴシック体", FaceKind::kGothic},
                                           AliasCase{"Some GOTHIC Pro", FaceKind::kGothic},
                                           // Sans wins over the serif inside "sans-serif".
                                           AliasCase{"Microsoft Sans Serif", FaceKind::kGothic},
                                           AliasCase{"sans-serif", FaceKind::kGothic},
                                           AliasCase{"サンセリフ", FaceKind::kGothic},
                                           AliasCase{"Comic Neue", std::nullopt},
                                           AliasCase{"", std::nullopt}));

TEST(FoldFaceNameTest, FoldsWidthCaseAndSpacing) {
  EXPECT_EQ(FoldFaceName("ＭＳ　Ｐ明朝"), FoldFaceName("ms p明朝"));
  // Folding goes both ways: Latin letters become narrow, but half-width kana become wide, and ｺ
  // with its separate voicing mark ﾞ joins into the single ゴ.
  EXPECT_EQ(FoldFaceName("HG丸ｺﾞｼｯｸM-PRO"), "hg丸ゴシックm-pro");
  // Spaces at the ends go, and a run inside shrinks to one.
  EXPECT_EQ(FoldFaceName(" IPA  P明朝 "), "ipa p明朝");
  // The P has to survive folding, since it is all that tells kPMincho from kMincho.
  EXPECT_NE(FoldFaceName("MS PMincho"), FoldFaceName("MS Mincho"));
}

// The byte 0xFF cannot occur in UTF-8. It comes out as U+FFFD, whose bytes are EF BF BD, and the A
// before it is still lowered.
TEST(FoldFaceNameTest, SurvivesMalformedUtf8) { EXPECT_EQ(FoldFaceName("A\xff"), "a\xEF\xBF\xBD"); }

}  // namespace
}  // namespace toolkit::text
