// Vertical-writing faces, checked as a reader sees them: drawn along a line,
// then the image turned a quarter turn clockwise as the program turns it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ink.h"
#include "render.h"
#include "toolkit/text/text_engine.h"

namespace toolkit {
namespace {

using text::testing::FindInk;
using text::testing::Ink;
using text::testing::InkSimilarity;
using text::testing::kDpi;
using text::testing::MakeFont;
using text::testing::MirrorHorizontally;
using text::testing::RenderBlock;
using text::testing::SaveArtifact;
using text::testing::TurnClockwise;

struct Face {
  std::string label;
  std::string name;  // the vertical face, "@..."
};

class VerticalTextTest : public ::testing::TestWithParam<Face> {
 protected:
  static constexpr float kPoints = 60;  // 80 pixels an em

  Font VerticalFont() const { return MakeFont(GetParam().name, kPoints); }
  Font PlainFont() const { return MakeFont(GetParam().name.substr(1), kPoints); }

  // The block of the text in the vertical face, turned: a column, the cells of
  // the characters from top to bottom.
  Image Column(std::string_view text, std::string_view artifact) {
    Image column = TurnClockwise(RenderBlock(engine_, VerticalFont(), text));
    SaveArtifact(column, GetParam().label + "_" + std::string(artifact));
    return column;
  }
  Image Plain(std::string_view text) { return RenderBlock(engine_, PlainFont(), text); }

  TextEngine engine_;
};

TEST_P(VerticalTextTest, CommaAndFullStopSitInTheUpperRightOfTheirCell) {
  for (const auto& [text, label] : {std::pair{"、", "comma"}, std::pair{"。", "full_stop"}}) {
    const Image cell = Column(text, label);
    const Ink ink = FindInk(cell);
    EXPECT_GT(ink.cx, cell.width() * 0.5) << label;
    EXPECT_LT(ink.cy, cell.height() * 0.5) << label;
    // In horizontal text the same marks sit low and left.
    const Image plain = Plain(text);
    const Ink flat = FindInk(plain);
    EXPECT_LT(flat.cx, plain.width() * 0.5) << label;
    EXPECT_GT(flat.cy, plain.height() * 0.5) << label;
  }
}

TEST_P(VerticalTextTest, SmallKanaTakeTheirVerticalPlaces) {
  for (const auto& [small, full] :
       {std::pair{"ゃ", "や"}, std::pair{"っ", "つ"}, std::pair{"ッ", "ツ"}}) {
    // Each kana after a full-width kanji, so that both start at the same place.
    const std::string small_text = std::string("口") + small;
    const std::string full_text = std::string("口") + full;
    const int top = engine_.measure(VerticalFont(), "口", kDpi).width;
    const int bottom = engine_.measure(VerticalFont(), small_text, kDpi).width;
    const Image small_column = Column(small_text, std::string("small_") + small);
    const Image full_column = Column(full_text, std::string("full_") + full);
    const Ink s = FindInk(small_column, 0, top, small_column.width(), small_column.height());
    const Ink f = FindInk(full_column, 0, top, full_column.width(), full_column.height());
    EXPECT_GT(s.cx, f.cx + 2) << small;
    EXPECT_LT(s.mass, f.mass) << small;

    // In its cell the small kana sits further right and higher than it does
    // in its cell of horizontal text (low and left).
    const Image line = Plain(small);
    const Ink h = FindInk(line);
    EXPECT_GT(s.cx / small_column.width(), h.cx / line.width() + 0.04) << small;
    EXPECT_LT((s.cy - top) / (bottom - top), h.cy / line.height() - 0.04) << small;
  }
}

TEST_P(VerticalTextTest, LongVowelMarkAndWaveDashUseTheVerticalForms) {
  for (const auto& [text, label] : {std::pair{"ー", "long_vowel"}, std::pair{"〜", "wave_dash"}}) {
    const Image cell = Column(text, label);
    const Ink ink = FindInk(cell);
    EXPECT_GT(ink.height(), ink.width() * 1.5) << label;
  }
  // The horizontal wave turned comes out mirrored; the font's vertical form
  // is the wave as it runs down a column.
  const Image cell = Column("〜", "wave_dash");
  const Image turned_horizontal = TurnClockwise(Plain("〜"));
  EXPECT_GT(InkSimilarity(cell, MirrorHorizontally(turned_horizontal)),
            InkSimilarity(cell, turned_horizontal) + 0.1);
}

TEST_P(VerticalTextTest, BracketsOpenDownTheColumn) {
  struct Bracket {
    const char* text;
    const char* label;
    bool opening;
  };
  for (const Bracket& b :
       {Bracket{"「", "corner_open", true}, Bracket{"」", "corner_close", false},
        Bracket{"（", "paren_open", true}, Bracket{"）", "paren_close", false}}) {
    const Ink ink = FindInk(Column(b.text, b.label));
    // Vertical brackets lie across the column, the opening one arching over
    // the text below it.
    EXPECT_GT(ink.width(), ink.height()) << b.label;
    const double middle = (ink.top + ink.bottom) / 2.0;
    if (b.opening) {
      EXPECT_LT(ink.cy, middle) << b.label;
    } else {
      EXPECT_GT(ink.cy, middle) << b.label;
    }
  }
  // The corner bracket's hook hangs at the right end.
  const Ink corner = FindInk(Column("「", "corner_open"));
  EXPECT_GT(corner.cx, (corner.left + corner.right) / 2.0);
}

TEST_P(VerticalTextTest, EllipsisAndDashRunAlongTheColumn) {
  for (const auto& [text, label] : {std::pair{"…", "ellipsis"}, std::pair{"―", "bar"}}) {
    const Image cell = Column(text, label);
    const Ink ink = FindInk(cell);
    EXPECT_GT(ink.height(), ink.width() * 3) << label;
    EXPECT_NEAR(ink.cx, cell.width() / 2.0, cell.width() * 0.12) << label;
  }
}

TEST_P(VerticalTextTest, UprightCharactersStandAsInHorizontalText) {
  for (const char* text : {"あ", "漢", "１", "！", "ア"}) {
    const Image cell = Column(text, std::string("upright_") + text);
    EXPECT_GT(InkSimilarity(cell, Plain(text)), 0.85) << text;
  }
}

TEST_P(VerticalTextTest, LatinAndHalfWidthKanaLieOnTheirSideReadingDown) {
  for (const char* text : {"Latin", "AB12", "ｱｲｳ"}) {
    const Image column = Column(text, std::string("sideways_") + text);
    // The horizontal line turned clockwise: the first letter on top, the
    // letters' tops to the right.
    EXPECT_GT(InkSimilarity(column, TurnClockwise(Plain(text))), 0.85) << text;
  }
}

TEST_P(VerticalTextTest, ColumnReadsTopToBottom) {
  const Image column = Column("一二三", "numbers");
  const int one = engine_.measure(VerticalFont(), "一", kDpi).width;
  const int two = engine_.measure(VerticalFont(), "一二", kDpi).width;
  const double first = FindInk(column, 0, 0, column.width(), one).mass;
  const double second = FindInk(column, 0, one, column.width(), two).mass;
  const double third = FindInk(column, 0, two, column.width(), column.height()).mass;
  EXPECT_LT(first * 1.5, second);
  EXPECT_LT(second * 1.2, third);
}

TEST_P(VerticalTextTest, GlyphsAreCentredOnTheColumn) {
  for (const char* text : {"口", "あ", "田"}) {
    const Image cell = Column(text, std::string("centre_") + text);
    const Ink ink = FindInk(cell);
    EXPECT_NEAR((ink.left + ink.right) / 2.0, cell.width() / 2.0, cell.width() * 0.05) << text;
  }
  // Sideways Latin: its em box is centred, so capitals sit near the middle.
  const Image cell = Column("H", "centre_H");
  EXPECT_NEAR(FindInk(cell).cx, cell.width() / 2.0, cell.width() * 0.12);
}

TEST_P(VerticalTextTest, SampleSheet) {
  // The sayings' characters all together, for a reader to look at.
  const std::string text = "「あ」（い）ー〜、。\r\nゃっッ…―！１Latin\r\n花は盛りに、月は隈なきを";
  const Image column = Column(text, "sample");
  const TextExtent extent = engine_.measure(VerticalFont(), text, kDpi);
  EXPECT_EQ(column.width(), extent.height);
  // Three columns, right to left, each with ink.
  const int pitch = extent.height / 3;
  for (int i = 0; i < 3; ++i) {
    const int right = column.width() - i * pitch;
    EXPECT_GT(FindInk(column, right - pitch, 0, right, column.height()).mass, 100) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Faces, VerticalTextTest,
                         ::testing::Values(Face{"IPAPMincho", "@IPAPMincho"},
                                           Face{"MSPMincho", "@ＭＳ Ｐ明朝"},
                                           Face{"MSGothic", "@ＭＳ ゴシック"},
                                           Face{"IPAPGothic", "@IPAPGothic"}),
                         [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace toolkit
