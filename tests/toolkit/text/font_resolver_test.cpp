#include "toolkit/text/font_resolver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "toolkit/text/font_set.h"
#include "toolkit/text/sized_face.h"

namespace toolkit::text {
namespace {

using ::testing::StartsWith;

// One configuration for the suite: loading it is the slow part.
class FontResolverTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { resolver_ = new FontResolver(); }
  static void TearDownTestSuite() {
    delete resolver_;
    resolver_ = nullptr;
  }

  static Font MakeFont(const std::string& name, bool bold = false, bool italic = false) {
    Font font;
    font.Name = name;
    font.Size = 36;
    font.Bold = bold;
    font.Italic = italic;
    return font;
  }

  static FontResolver* resolver_;
  FaceCache faces_;
};

FontResolver* FontResolverTest::resolver_ = nullptr;

struct ResolveCase {
  std::string name;
  ResolvedFace expected;
};

class ResolveTest : public FontResolverTest, public ::testing::WithParamInterface<ResolveCase> {};

TEST_P(ResolveTest, NamesAnInstalledFamily) {
  EXPECT_EQ(resolver_->Resolve(GetParam().name), GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Names, ResolveTest,
    ::testing::Values(ResolveCase{"ＭＳ Ｐ明朝", {"IPAPMincho", false}},
                      ResolveCase{"@ＭＳ Ｐ明朝", {"IPAPMincho", true}},
                      ResolveCase{"ＭＳ 明朝", {"IPAMincho", false}},
                      ResolveCase{"@MS Gothic", {"IPAGothic", true}},
                      ResolveCase{"MS UI Gothic", {"IPAPGothic", false}},
                      ResolveCase{"メイリオ", {"IPAGothic", false}},
                      // Installed families by any of their names, in any case.
                      ResolveCase{"IPA明朝", {"IPAMincho", false}},
                      ResolveCase{"ipa pゴシック", {"IPAPGothic", false}},
                      ResolveCase{"@ipapmincho", {"IPAPMincho", true}},
                      ResolveCase{"DejaVu Serif", {"DejaVu Serif", false}},
                      // Faces that are not installed: the Japanese face of the same kind.
                      ResolveCase{"Hiragino Mincho ProN", {"IPAMincho", false}},
                      ResolveCase{"@ヒラギノ角ゴシック", {"IPAGothic", true}},
                      ResolveCase{"Unknown Serif", {"IPAMincho", false}},
                      ResolveCase{"No Such Face", {"sans-serif", false}},
                      ResolveCase{"@", {"sans-serif", true}},
                      // The full-width mark a Japanese input method types.
                      ResolveCase{"＠IPA明朝", {"IPAMincho", true}},
                      ResolveCase{"＠ＭＳ Ｐ明朝", {"IPAPMincho", true}},
                      ResolveCase{"＠", {"sans-serif", true}},
                      ResolveCase{"IPA明朝＠", {"IPAMincho", false}}));

TEST_F(FontResolverTest, AnswersAVerticalNameByEitherMark) {
  for (const char* name : {"@IPA明朝", "＠IPA明朝", "＠ipa p明朝", "＠MS Gothic"})
    EXPECT_TRUE(resolver_->Answers(name)) << name;
  for (const char* name : {"＠", "＠No Such Face", "＠＠IPA明朝"})
    EXPECT_FALSE(resolver_->Answers(name)) << name;
}

class JapaneseFallbackTest : public FontResolverTest,
                             public ::testing::WithParamInterface<std::string> {};

// Japanese never turns into .notdef boxes, whatever face was asked for.
TEST_P(JapaneseFallbackTest, DrawsKanaAndKanjiWithRealGlyphs) {
  FontSet fonts(*resolver_, faces_, MakeFont(GetParam()), 96);
  for (char32_t c : std::u32string(U"あア漢、ー")) {
    const FaceChoice choice = fonts.Choose(c);
    EXPECT_NE(choice.face->NominalGlyph(c), 0u)
        << GetParam() << " U+" << std::hex << static_cast<unsigned>(c) << " in "
        << choice.face->params().family;
  }
}

INSTANTIATE_TEST_SUITE_P(Names, JapaneseFallbackTest,
                         ::testing::Values("No Such Face", "@No Such Face", "ＭＳ Ｐ明朝",
                                           "DejaVu Sans", "URW Gothic", "Nimbus Roman", ""));

TEST_F(FontResolverTest, KeepsTheAskedFaceWhereItCoversTheText) {
  FontSet fonts(*resolver_, faces_, MakeFont("DejaVu Sans"), 96);
  EXPECT_EQ(fonts.Choose(U'A').face->params().family, "DejaVu Sans");
  // A Japanese face comes first among the fallbacks for Japanese text.
  EXPECT_THAT(fonts.Choose(U'あ').face->params().family, StartsWith("IPA"));
}

TEST_F(FontResolverTest, ASymbolTheFaceLacksComesFromAnotherJapaneseFace) {
  // Noto CJK has no ≒; DejaVu Sans, which fontconfig sorts before the
  // Japanese faces, does.
  FontSet fonts(*resolver_, faces_, MakeFont("@Noto Serif CJK JP"), 96);
  EXPECT_EQ(fonts.primary().NominalGlyph(U'≒'), 0u);
  const SizedFace& face = fonts.FaceFor(U'≒');
  EXPECT_THAT(face.params().family, StartsWith("IPA"));
  EXPECT_NE(face.NominalGlyph(U'≒'), 0u);
  EXPECT_EQ(&fonts.FaceFor(U'あ'), &fonts.primary());
}

TEST_F(FontResolverTest, StandInFacesCoverLatinToo) {
  FontSet fonts(*resolver_, faces_, MakeFont("ＭＳ Ｐ明朝"), 96);
  EXPECT_EQ(fonts.Choose(U'A').face, &fonts.primary());
  EXPECT_EQ(fonts.Choose(U'あ').face, &fonts.primary());
  EXPECT_EQ(fonts.primary().params().family, "IPAPMincho");
}

TEST_F(FontResolverTest, SynthesizesOnlyTheStylesAFaceLacks) {
  FontSet ipa_bold(*resolver_, faces_, MakeFont("IPAPMincho", true, false), 96);
  EXPECT_TRUE(ipa_bold.primary().params().embolden);
  EXPECT_FALSE(ipa_bold.primary().params().oblique);

  FontSet ipa_italic(*resolver_, faces_, MakeFont("IPAPMincho", false, true), 96);
  EXPECT_FALSE(ipa_italic.primary().params().embolden);
  EXPECT_TRUE(ipa_italic.primary().params().oblique);

  // DejaVu ships bold and oblique faces: those are used, nothing is synthesized.
  FontSet dejavu(*resolver_, faces_, MakeFont("DejaVu Sans", true, true), 96);
  EXPECT_EQ(dejavu.primary().params().family, "DejaVu Sans");
  EXPECT_THAT(dejavu.primary().params().file, ::testing::HasSubstr("BoldOblique"));
  EXPECT_FALSE(dejavu.primary().params().embolden);
  EXPECT_FALSE(dejavu.primary().params().oblique);
}

TEST_F(FontResolverTest, PixelSizeIsPointsTimesDpiOver72) {
  FontSet fonts(*resolver_, faces_, MakeFont("IPAMincho"), 144);
  EXPECT_DOUBLE_EQ(fonts.pixel_size(), 72.0);
  // IPAMincho: (1802 + 455) / 2048 em, rounded up.
  EXPECT_EQ(fonts.line_height(), 80);
}

struct OrientationCase {
  std::string face;
  char32_t c;
  bool turned;  // set top to bottom, to stand upright in the column
};

class VerticalChoiceTest : public FontResolverTest,
                           public ::testing::WithParamInterface<OrientationCase> {};

TEST_P(VerticalChoiceTest, StandsOrLaysEachCharacterAsUnicodeOrientsIt) {
  FontSet fonts(*resolver_, faces_, MakeFont(GetParam().face), 96);
  const FaceChoice choice = fonts.Choose(GetParam().c);
  EXPECT_EQ(choice.turned, GetParam().turned)
      << GetParam().face << " U+" << std::hex << static_cast<unsigned>(GetParam().c);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, VerticalChoiceTest,
    ::testing::Values(
        OrientationCase{"@IPAPMincho", U'あ', true},   // U
        OrientationCase{"@IPAPMincho", U'１', true},   // U
        OrientationCase{"@IPAPMincho", U'、', true},   // Tu
        OrientationCase{"@IPAPMincho", U'ゃ', true},   // Tu
        OrientationCase{"@IPAPMincho", U'ー', true},   // Tr, `vert` turned
        OrientationCase{"@IPAPMincho", U'「', true},   // Tr, `vert` turned
        OrientationCase{"@IPAPMincho", U'（', true},   // Tr, `vert` turned
        OrientationCase{"@IPAPMincho", U'｜', true},   // Tr, `vert` turned
        OrientationCase{"@IPAPMincho", U'～', true},   // Tr, `vert` turned and mirrored
        OrientationCase{"@IPAPMincho", U'：', false},  // Tr, `vert` upright
        OrientationCase{"@IPAPMincho", U'；', false},  // Tr, `vert` upright
        OrientationCase{"@IPAGothic", U'：', false},   // Tr, no vertical form here
        // R, whatever the face's `vert` holds: IPA P明朝's forms of
        // these are narrower or moved, not turned.
        OrientationCase{"@IPAPMincho", U'－', false}, OrientationCase{"@IPAPMincho", U'≠', false},
        OrientationCase{"@IPAPMincho", U'＜', false}, OrientationCase{"@IPAPMincho", U'≦', false},
        OrientationCase{"@IPAPMincho", U'′', false}, OrientationCase{"@IPAPMincho", U'″', false},
        OrientationCase{"@IPAPMincho", U'…', false},  // `vert` turned
        OrientationCase{"@IPAMincho", U'―', false},   // `vert` turned
        OrientationCase{"@IPAMincho", U'＜', false},  // no vertical form
        OrientationCase{"@IPAPMincho", U'A', false},
        OrientationCase{"@IPAPMincho", U'1', false},   // half-width digit
        OrientationCase{"@IPAPMincho", U'ｱ', false},   // half-width
        OrientationCase{"IPAPMincho", U'あ', false},   // not a vertical face
        OrientationCase{"＠IPAPMincho", U'あ', true},  // the full-width mark
        // A face with `vert` and `vrt2` forms of its own.
        OrientationCase{"@Noto Serif CJK JP", U'—', false},   // R, `vert` turned
        OrientationCase{"@Noto Serif CJK JP", U'–', false},   // R, `vrt2` only
        OrientationCase{"@Noto Sans CJK JP", U'﹏', false},   // R, `vrt2` only
        OrientationCase{"@Noto Sans CJK JP", U'；', false},   // Tr, `vrt2` only
        OrientationCase{"@Noto Sans CJK JP", U'：', true},    // Tr, `vert` turned
        OrientationCase{"@Noto Sans CJK JP", U'！', true},    // U
        OrientationCase{"@Noto Sans CJK JP", U'A', false}));  // R

}  // namespace
}  // namespace toolkit::text
