// Vertical-writing faces against the face's own vertical setting: each
// character's ink in the engine's column, turned as the program turns it, is
// where HarfBuzz and Cairo put it when they set the face top to bottom.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unicode/utf8.h>

#include <cstdio>
#include <string>

#include "ink.h"
#include "reference_column.h"
#include "render.h"
#include "toolkit/text/text_engine.h"

namespace toolkit {
namespace {

using text::testing::Cell;
using text::testing::FindInk;
using text::testing::Ink;
using text::testing::kDpi;
using text::testing::MakeFont;
using text::testing::ReferenceColumn;
using text::testing::ReferenceColumns;
using text::testing::RenderBlock;
using text::testing::SaveArtifact;
using text::testing::Stance;
using text::testing::TurnClockwise;

std::u32string Decode(std::string_view utf8) {
  std::u32string out;
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto length = static_cast<int32_t>(utf8.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c = 0;
    U8_NEXT(s, i, length, c);
    out.push_back(static_cast<char32_t>(c));
  }
  return out;
}

std::string Name(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

std::string StanceName(Stance stance) {
  switch (stance) {
    case Stance::kUpright:
      return "upright";
    case Stance::kSideways:
      return "on its side";
  }
  return {};
}

struct Face {
  std::string label;
  std::string family;  // as fontconfig knows it; the engine is given "@" + family
};

class VerticalReferenceTest : public ::testing::TestWithParam<Face> {
 protected:
  static constexpr float kPoints = 36;  // 48 pixels an em
  static constexpr double kPixels = kPoints * kDpi / 72;

  Font VerticalFont() const { return MakeFont("@" + GetParam().family, kPoints); }

  Image Column(std::string_view text, std::string_view artifact) {
    Image column = TurnClockwise(RenderBlock(engine_, VerticalFont(), text));
    SaveArtifact(column, GetParam().label + "_" + std::string(artifact));
    return column;
  }

  // Cell by cell, the engine's ink has the reference's place and amount. Up
  // to a pixel apart: glyphs stand on whole pixels, and a column of odd width
  // has its centre line between two, which either may round to.
  static void ExpectSameCells(const Image& column, const ReferenceColumn& reference,
                              std::u32string_view text) {
    ASSERT_EQ(reference.cells.size(), text.size());
    const int width = column.width();
    for (std::size_t i = 0; i < text.size(); ++i) {
      const Cell& cell = reference.cells[i];
      const Ink want = FindInk(reference.image, 0, cell.top, width, cell.bottom);
      const Ink got = FindInk(column, 0, cell.top, width, cell.bottom);
      std::string name = Name(text[i]);
      if (i < reference.stances.size()) name += " " + StanceName(reference.stances[i]);
      if (i < reference.faces.size()) name += " in " + reference.faces[i];
      ASSERT_FALSE(want.empty()) << name;
      ASSERT_FALSE(got.empty()) << name << " has no ink in its cell";
      EXPECT_NEAR(got.left, want.left, 1) << name;
      EXPECT_NEAR(got.right, want.right, 1) << name;
      EXPECT_NEAR(got.top, want.top, 1) << name;
      EXPECT_NEAR(got.bottom, want.bottom, 1) << name;
      EXPECT_NEAR(got.cx, want.cx, 1.05) << name;
      EXPECT_NEAR(got.cy, want.cy, 1.05) << name;
      EXPECT_NEAR(got.mass, want.mass, want.mass * 0.05) << name;
    }
  }

  TextEngine engine_;
  ReferenceColumns references_;
};

// Punctuation, dashes, brackets, small kana, long vowel marks and symbols:
// each stands upright, in the face's vertical form where it has one, or lies
// on its side, as Unicode orients it and the face draws it.
TEST_P(VerticalReferenceTest, EachCharacterStandsOrLiesAsUnicodeOrientsIt) {
  const struct {
    const char* label;
    const char* text;
  } groups[] = {
      {"punctuation", "、。，．！？"},
      {"dashes", "―—‐…‥～〜"},
      {"brackets", "「」『』（）【】〈〉《》［］｛｝〔〕"},
      {"small_kana", "ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ"},
      {"long_vowel", "ーー"},
      {"quotes", "“”‘’‼"},
      {"symbols", "：；・–﹏≒＝≠＜＞≦≧′″※〒♪→↓‖∥＋－±×÷"},
  };
  for (const auto& group : groups) {
    SCOPED_TRACE(group.label);
    const Image column = Column(group.text, std::string("forms_") + group.label);
    const std::u32string text = Decode(group.text);
    const ReferenceColumn reference = references_.AsTheFaceSetsIt(GetParam().family, kPixels, text,
                                                                  column.width(), column.height());
    SaveArtifact(reference.image, GetParam().label + "_reference_" + group.label);
    ExpectSameCells(column, reference, text);
  }
}

// What has no vertical form lies on its side reading down, its em box (not
// its ascent and descent) centred on the column like the upright characters',
// with or without descenders: every run of the face on one baseline, where
// HarfBuzz sets a rotated run. A descender that reaches past the column's
// line box widens the block on that side, and the column stays where it was.
TEST_P(VerticalReferenceTest, SidewaysCharactersCentreTheirEmBox) {
  const int line_height = engine_.measure(VerticalFont(), "", kDpi).height;
  for (const char* text : {"AHx", "1234", "ｱｲｳｰ", "gjpqy", "Dog", "Ag"}) {
    SCOPED_TRACE(text);
    const Image column = Column(text, std::string("sideways_") + text);
    const std::u32string characters = Decode(text);
    const double centre = column.width() - line_height / 2.0;
    const ReferenceColumn reference = references_.Sideways(GetParam().family, kPixels, characters,
                                                           column.width(), column.height(), centre);
    ExpectSameCells(column, reference, characters);
  }
}

INSTANTIATE_TEST_SUITE_P(Faces, VerticalReferenceTest,
                         ::testing::Values(Face{"FixedPitchMincho", "IPAMincho"},
                                           // The face that draws ＭＳ Ｐ明朝.
                                           Face{"ProportionalMincho", "IPAPMincho"},
                                           Face{"ProportionalGothic", "IPAPGothic"},
                                           // With a BASE table, `vert` and `vrt2`.
                                           Face{"NotoSerif", "Noto Serif CJK JP"},
                                           Face{"NotoSans", "Noto Sans CJK JP"}),
                         [](const auto& info) { return info.param.label; });

// The yardstick itself: what these faces give, as their tables read. Each
// row is a character one face sets upright and another does not, or one
// whose face's vertical form is not what its orientation asks for.
TEST(ReferenceColumnsTest, ReadTheFacesOwnVerticalForms) {
  const struct {
    const char* family;
    char32_t c;
    Stance stance;
  } cases[] = {
      {"IPAMincho", U'‐', Stance::kSideways},          // R: its `vert` form is not used
      {"Noto Serif CJK JP", U'—', Stance::kSideways},  // R: nor a turned one
      {"Noto Serif CJK JP", U'–', Stance::kSideways},  // R: nor a `vrt2` one
      {"IPAPMincho", U'－', Stance::kSideways},        // R: `vert` narrower, not turned
      {"IPAPMincho", U'～', Stance::kUpright},         // Tr: `vert` turned and mirrored
      {"IPAPMincho", U'：', Stance::kSideways},        // Tr: `vert` upright
      {"Noto Sans CJK JP", U'：', Stance::kUpright},   // Tr: `vert` turned
      {"Noto Sans CJK JP", U'；', Stance::kSideways},  // Tr: `vrt2` only, of Korean use
      {"IPAMincho", U'：', Stance::kSideways},         // Tr: none
      {"IPAPGothic", U'「', Stance::kUpright},         // Tr: `vert` turned
      {"Noto Serif CJK JP", U'ぁ', Stance::kUpright},  // Tu
      {"IPAMincho", U'漢', Stance::kUpright},          // U
  };
  ReferenceColumns references;
  for (const auto& row : cases) {
    EXPECT_EQ(references.StanceOf(row.family, row.c), row.stance)
        << row.family << " " << Name(row.c);
  }
  // A character the face lacks comes from another Japanese face.
  const ReferenceColumn column = references.AsTheFaceSetsIt("Noto Serif CJK JP", 48, U"≒", 70, 60);
  ASSERT_EQ(column.faces.size(), 1u);
  EXPECT_THAT(column.faces[0], ::testing::StartsWith("IPA"));
}

}  // namespace
}  // namespace toolkit
