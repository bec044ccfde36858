/*
 * Runs the text engine's measure() and print() on short strings and checks the sizes and pixels
 * that come out. Most tests share a fixture with one engine; they draw black or coloured text on a
 * white image, and FindInk or Darkness then turns the pixels into boxes, centres and amounts of
 * ink to hold against the measured extent or against a second drawing. The two cache tests at the
 * end build their own engines, because what they check is the state an engine carries from one
 * call to the next. Expected heights come from the metrics of the named faces, so they hold only
 * where those names resolve to such faces.
 */
#include "toolkit/text/text_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ink.h"
#include "render.h"

namespace toolkit {
namespace {

using text::testing::Darkness;
using text::testing::FindInk;
using text::testing::Ink;
using text::testing::kDpi;
using text::testing::MakeFont;
using text::testing::RenderBlock;
using text::testing::SaveArtifact;

class TextEngineTest : public ::testing::Test {
 protected:
  // Empty text still counts as one line, so its height is the pitch of a single line, which the
  // tests multiply by a line count.
  int LineHeight(const Font& font) { return engine_.measure(font, "", kDpi).height; }
  // GoogleTest builds a new fixture object for each test, so nothing cached in one test reaches
  // the next.
  TextEngine engine_;
};

struct BlockCase {
  // Serves as the test's name and as part of the artifact's name, so it must be unique and hold
  // only letters, digits and underscores.
  std::string label;
  Font font;
  std::string text;
  // One more than the number of CR LF pairs in the text: "\r\n" alone makes 2, while "LF\nand\rCR"
  // makes 1.
  int lines;
};

// Each letter of `styles` sets one flag, in any order: "bi" gives bold italic. All four flags are
// assigned, so "" gives a plain font whatever MakeFont set, and other letters are ignored.
Font Styled(std::string_view name, float points, std::string_view styles) {
  Font font = MakeFont(name, points);
  font.Bold = styles.find('b') != std::string_view::npos;
  font.Italic = styles.find('i') != std::string_view::npos;
  font.Underline = styles.find('u') != std::string_view::npos;
  font.Strikethrough = styles.find('s') != std::string_view::npos;
  return font;
}

// Takes the parameter through WithParamInterface because TextEngineTest already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class MeasurePrintTest : public TextEngineTest, public ::testing::WithParamInterface<BlockCase> {};

// Whatever print() draws lies inside the block measure() gave, and the block
// is as many lines high as the text has, and higher only by what ink lying on
// its side reaches past the outer lines.
TEST_P(MeasurePrintTest, InkStaysInsideTheMeasuredBlock) {
  const BlockCase& c = GetParam();
  const TextExtent extent = engine_.measure(c.font, c.text, kDpi);
  const int lines_height = c.lines * LineHeight(c.font);
  // Only a vertical face may exceed its lines, since it lays some glyphs on their side and a
  // descender then reaches across the line. Every other face must match exactly.
  if (c.font.Name.starts_with("@")) {
    EXPECT_GE(extent.height, lines_height);
  } else {
    EXPECT_EQ(extent.height, lines_height);
  }

  // The margin gives stray ink somewhere to land. Without it, ink outside the block would fall off
  // the image and the comparison below could not notice it.
  constexpr int kMargin = 40;
  const Image image = RenderBlock(engine_, c.font, c.text, kMargin);
  SaveArtifact(image, "block_" + c.label);
  const Ink all = FindInk(image, 0.0);
  const Ink inside =
      FindInk(image, kMargin, kMargin, kMargin + extent.width, kMargin + extent.height, 0.0);
  // The whole image and the block alone must hold the same amount of ink, so any ink in the margin
  // makes the first sum larger. The tolerance only covers floating-point summation.
  EXPECT_NEAR(all.mass, inside.mass, 1e-9)
      << "ink outside " << extent.width << "x" << extent.height << ": box " << all.left - kMargin
      << "," << all.top - kMargin << " to " << all.right - kMargin << "," << all.bottom - kMargin;
  if (extent.height > lines_height) {
    // The ink's outline boxes, grown for bold and slant, may be a pixel or so
    // larger than the ink.
    const int past = std::max(kMargin - all.top, all.bottom - kMargin - lines_height);
    EXPECT_GT(past, 0) << "higher than its lines, and its ink within them";
    EXPECT_LE(extent.height - lines_height, past + 2);
  }
  // Text that is empty or only line breaks has no ink to look for, so the "empty" and "only_crlf"
  // cases stop here.
  if (c.text.find_first_not_of("\r\n") != std::string::npos) {
    EXPECT_GT(all.mass, 0);
    // Not padded out: the ink reaches the block's right part.
    EXPECT_GE(all.right - kMargin, extent.width * 3 / 4);
  }
}

// The cases run from line breaks through mixed scripts and styles to vertical faces. The closing
// lambda names each test after its label in place of a number.
INSTANTIATE_TEST_SUITE_P(
    Texts, MeasurePrintTest,
    ::testing::Values(
        BlockCase{"empty", MakeFont("IPAPMincho", 36), "", 1},
        BlockCase{"one_line", MakeFont("ＭＳ Ｐ明朝", 36), "花は盛りに、月は隈なきを", 1},
        BlockCase{"three_lines", MakeFont("ＭＳ ゴシック", 36), "一行目\r\n二行目は長い\r\n三", 3},
        BlockCase{"empty_middle_line", MakeFont("IPAPGothic", 36), "上\r\n\r\n下", 3},
        BlockCase{"only_crlf", MakeFont("IPAPGothic", 36), "\r\n", 2},
        BlockCase{"trailing_crlf", MakeFont("IPAPGothic", 36), "終わり\r\n", 2},
        BlockCase{"lone_lf_and_cr", MakeFont("IPAPGothic", 36), "LF\nand\rCR", 1},
        BlockCase{"mixed_scripts", MakeFont("DejaVu Sans", 36), "Ωμέγα кириллица ﬁ 日本語ー123", 1},
        BlockCase{"overhang_italic", Styled("DejaVu Serif", 36, "i"), "fjord ƒ jy", 1},
        BlockCase{"synthetic_italic", Styled("IPAPMincho", 36, "i"), "fjord 日本 l", 1},
        BlockCase{"synthetic_bold", Styled("ＭＳ Ｐゴシック", 36, "b"), "太字 Bold g", 1},
        BlockCase{"bold_italic", Styled("IPAMincho", 36, "bi"), "斜体太字 fly\r\nj", 2},
        BlockCase{"decorated", Styled("ＭＳ Ｐ明朝", 36, "us"), "下線と取消線 gj", 1},
        BlockCase{"vertical", MakeFont("@ＭＳ Ｐ明朝", 36),
                  "「あ」（い）ー〜、。\r\nゃっッ…―！１Latin", 2},
        BlockCase{"vertical_gothic", MakeFont("@IPAGothic", 36), "縦書き、ABCｱｲｳ。", 1},
        BlockCase{"vertical_styled", Styled("@IPAPMincho", 36, "biu"), "斜め「太」字 Ag", 1},
        BlockCase{"vertical_fallback", MakeFont("@DejaVu Sans", 36), "Mixed 縦：text", 1},
        // A descender on its side in the last column widens the block; in
        // another column it reaches into the next one, inside the block.
        BlockCase{"vertical_descender_last", MakeFont("@IPAPMincho", 48), "永\r\ngjpqy", 2},
        BlockCase{"vertical_descender_inside", MakeFont("@IPAPMincho", 48), "gjpqy\r\n永", 2}),
    [](const auto& info) { return info.param.label; });

// No characters means width 0 but a full line of height, and print() returns that height although
// it leaves the image white.
TEST_F(TextEngineTest, EmptyTextIsOneEmptyLine) {
  const Font font = MakeFont("IPAPMincho", 60);
  EXPECT_EQ(engine_.measure(font, "", kDpi), (TextExtent{0, 89}));
  Image image(20, 100, 0xFFFFFF);
  EXPECT_EQ(engine_.print(image, 0, 0, font, 0x000000, "", kDpi), 89);
  EXPECT_EQ(FindInk(image, 0.0).mass, 0);
}

TEST_F(TextEngineTest, LinePitchIsAscentPlusDescent) {
  // At 80 pixels an em (2048 units), rounded up. IPA mincho: Windows ascent
  // 1802 + descent 455; IPA gothic: 1802 + 401; DejaVu Sans: 1901 + 483.
  EXPECT_EQ(LineHeight(MakeFont("IPAPMincho", 60)), 89);
  // 2203 units at 80 pixels an em are 86.05 pixels, which become 87; rounding to nearest would
  // give 86.
  EXPECT_EQ(LineHeight(MakeFont("IPAGothic", 60)), 87);
  EXPECT_EQ(LineHeight(MakeFont("DejaVu Sans", 60)), 94);
  // A vertical face keeps the pitch: it becomes the column width.
  EXPECT_EQ(LineHeight(MakeFont("@IPAPMincho", 60)), 89);
  // Three columns of 89 pixels each: the block's height runs across the columns, as the image has
  // not been turned yet.
  EXPECT_EQ(engine_.measure(MakeFont("@ＭＳ 明朝", 60), "縦\r\n書\r\nき", kDpi).height, 267);
}

TEST_F(TextEngineTest, SizeInPixelsIsPointsTimesDpiOver72) {
  // IPAMincho's kanji advance one em.
  EXPECT_EQ(engine_.measure(MakeFont("IPAMincho", 72), "漢字", 96).width, 192);
  // Half the points at twice the dpi gives the same 96 pixels an em, so two kanji are again 192
  // wide. The next line halves only the points and gets 48 pixels an em.
  EXPECT_EQ(engine_.measure(MakeFont("IPAMincho", 36), "漢字", 192).width, 192);
  EXPECT_EQ(engine_.measure(MakeFont("IPAMincho", 36), "漢字", 96).width, 96);
  // Vertical faces advance by the vertical advance, also one em here.
  EXPECT_EQ(engine_.measure(MakeFont("@IPAMincho", 72), "漢字", 96).width, 192);
}

TEST_F(TextEngineTest, BlockIsAsWideAsTheLongestLine) {
  const Font font = MakeFont("IPAMincho", 36);
  const int long_line = engine_.measure(font, "長い一行", kDpi).width;
  // The longest line stands in the middle, so taking the width of the first or last line would
  // fail.
  EXPECT_EQ(engine_.measure(font, "短\r\n長い一行\r\n中くらい", kDpi).width, long_line);
}

TEST_F(TextEngineTest, BreaksLinesAtCrLfOnly) {
  const Font font = MakeFont("IPAGothic", 36);
  const int line = LineHeight(font);
  EXPECT_EQ(engine_.measure(font, "a\nb", kDpi).height, line);
  EXPECT_EQ(engine_.measure(font, "a\rb", kDpi).height, line);
  // The same two characters in the wrong order are no break either: only CR directly followed by
  // LF counts.
  EXPECT_EQ(engine_.measure(font, "a\n\rb", kDpi).height, line);
  EXPECT_EQ(engine_.measure(font, "a\r\nb", kDpi).height, 2 * line);
  // The lone control characters draw nothing.
  EXPECT_EQ(engine_.measure(font, "a\nb", kDpi).width, engine_.measure(font, "ab", kDpi).width);
}

TEST_F(TextEngineTest, MalformedUtf8IsDrawnAsReplacementCharacters) {
  const Font font = MakeFont("IPAGothic", 36);
  // The bytes 0xFF and 0xFE occur nowhere in valid UTF-8. The literal is split before "b" because
  // b is a hex digit and would otherwise be read as part of the \xfe escape.
  const TextExtent extent = engine_.measure(font,
                                            "a\xff\xfe"
                                            "b",
                                            kDpi);
  EXPECT_EQ(extent.height, LineHeight(font));
  // Wider than "ab" means the bad bytes took up room on the line and were not silently dropped.
  EXPECT_GT(extent.width, engine_.measure(font, "ab", kDpi).width);
}

TEST_F(TextEngineTest, PrintReturnsTheMeasuredHeight) {
  const Font font = MakeFont("@ＭＳ Ｐ明朝", 24);
  Image image(400, 200, 0xFFFFFF);
  EXPECT_EQ(engine_.print(image, 0, 0, font, 0, "一\r\n二", kDpi),
            engine_.measure(font, "一\r\n二", kDpi).height);
}

TEST_F(TextEngineTest, PrintsAtTheGivenCorner) {
  const Font font = MakeFont("IPAPGothic", 36);
  Image at_origin(300, 200, 0xFFFFFF);
  engine_.print(at_origin, 0, 0, font, 0x000000, "あいう", kDpi);
  Image moved(300, 200, 0xFFFFFF);
  // The two offsets differ, so swapping x and y would show. The image leaves room for the moved
  // text, so no ink is cut off and the masses can be compared.
  engine_.print(moved, 37, 21, font, 0x000000, "あいう", kDpi);
  const Ink a = FindInk(at_origin);
  const Ink b = FindInk(moved);
  EXPECT_EQ(b.left - a.left, 37);
  EXPECT_EQ(b.top - a.top, 21);
  EXPECT_NEAR(a.mass, b.mass, 1e-6);
}

TEST_F(TextEngineTest, DrawsInTheGivenColour) {
  Image image(200, 100, 0xFFFFFF);
  const Color red = 0x0000FF;  // 0x00BBGGRR
  engine_.print(image, 0, 0, MakeFont("IPAGothic", 60), red, "口", kDpi);
  std::vector<Color> pixels;
  int solid = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const Color c = image.pixel(x, y);
      if (c != 0xFFFFFF) {
        // Blends of red over white: full red, green and blue falling together.
        EXPECT_EQ(c & 0xFF, 0xFFu);
        // A pixel half covered comes out near 0x8080FF. Swapped colour channels would break this
        // check or the one before it.
        EXPECT_EQ((c >> 8) & 0xFF, (c >> 16) & 0xFF);
      }
      if (c == red) ++solid;
    }
  }
  // Strokes must also have fully covered pixels in exactly the given colour, not just pale blends
  // of it.
  EXPECT_GT(solid, 100);
}

TEST_F(TextEngineTest, DrawsAntialiased) {
  const Image image = RenderBlock(engine_, MakeFont("IPAPMincho", 36), "永", 0);
  int partial = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const double d = Darkness(image, x, y);
      // Nearly white and nearly black pixels are left out, so drawing without smoothing would
      // count none.
      if (d > 0.1 && d < 0.9) ++partial;
    }
  }
  EXPECT_GT(partial, 20);
}

TEST_F(TextEngineTest, BoldWithoutABoldFaceIsEmboldened) {
  const Ink regular = FindInk(RenderBlock(engine_, Styled("IPAPMincho", 48, ""), "永遠", 4));
  const Ink bold = FindInk(RenderBlock(engine_, Styled("IPAPMincho", 48, "b"), "永遠", 4));
  // Same face, text and margin, so without emboldening the two masses would be equal; the test
  // asks for a fifth more.
  EXPECT_GT(bold.mass, regular.mass * 1.2);
}

TEST_F(TextEngineTest, ItalicWithoutAnItalicFaceLeansRight) {
  // The vertical stroke of "|": the top rows lie right of the bottom rows.
  for (const std::string name : {"IPAPGothic", "@IPAPGothic"}) {
    const Image image = RenderBlock(engine_, Styled(name, 72, "i"), "|", 0);
    const Image upright = RenderBlock(engine_, Styled(name, 72, ""), "|", 0);
    const Ink ink = FindInk(image);
    // The centres of the top and bottom quarters lie three quarters of the ink's height apart, so
    // a shift of 0.1 of that height asks for a lean of about 0.13 pixels per row.
    const int quarter = ink.height() / 4;
    const Ink top = FindInk(image, 0, ink.top, image.width(), ink.top + quarter);
    const Ink bottom = FindInk(image, 0, ink.bottom - quarter, image.width(), ink.bottom);
    EXPECT_GT(top.cx - bottom.cx, ink.height() * 0.1) << name;
    EXPECT_GT(ink.width(), FindInk(upright).width() * 2) << name;
  }
}

TEST_F(TextEngineTest, UnderlineAndStrikeOutAreLinesAcrossTheText) {
  const std::string text = "あいうえお";
  // Gives the largest number of dark pixels in any row from y0 up to but not including y1. They
  // need not touch, so gaps in a row lower its count but do not end it.
  auto longest_row = [&](const Font& font, int y0, int y1) {
    const Image image = RenderBlock(engine_, font, text, 0);
    int best = 0;
    for (int y = y0; y < y1; ++y) {
      int run = 0;
      for (int x = 0; x < image.width(); ++x) run += Darkness(image, x, y) > 0.5;
      best = std::max(best, run);
    }
    return best;
  };
  const int width = engine_.measure(MakeFont("IPAPMincho", 48), text, kDpi).width;
  const int line = LineHeight(MakeFont("IPAPMincho", 48));
  // For a pitch of 72, the strike-out is looked for in rows 24 to 47 and the underline in rows 48
  // to 71. Checking a struck-out line in the lower band too shows that the two are not confused.
  const int lower_third = line * 2 / 3;
  EXPECT_LT(longest_row(Styled("IPAPMincho", 48, ""), lower_third, line), width / 2);
  EXPECT_GT(longest_row(Styled("IPAPMincho", 48, "u"), lower_third, line), width * 9 / 10);
  EXPECT_LT(longest_row(Styled("IPAPMincho", 48, "s"), lower_third, line), width / 2);
  EXPECT_GT(longest_row(Styled("IPAPMincho", 48, "s"), line / 3, lower_third), width * 9 / 10);
}

// The caches may not let one font, text or resolution leak into another: a
// busy engine draws each exactly as a new one does.
TEST(TextEngineCacheTest, DrawsEveryVariantAsAFreshEngine) {
  struct Variant {
    Font font;
    std::string text;
    double dpi;
  };
  // The first variant is the base, and each of the next eight changes one thing: resolution, size,
  // vertical face, bold, italic, underline, family or text. A cache key that left one of these out
  // would hand back an earlier variant's result. The last variant changes several at once.
  std::vector<Variant> variants = {
      {Styled("ＭＳ Ｐ明朝", 36, ""), "花は盛りに", 96},
      {Styled("ＭＳ Ｐ明朝", 36, ""), "花は盛りに", 120},
      {Styled("ＭＳ Ｐ明朝", 37, ""), "花は盛りに", 96},
      {Styled("@ＭＳ Ｐ明朝", 36, ""), "花は盛りに", 96},
      {Styled("ＭＳ Ｐ明朝", 36, "b"), "花は盛りに", 96},
      {Styled("ＭＳ Ｐ明朝", 36, "i"), "花は盛りに", 96},
      {Styled("ＭＳ Ｐ明朝", 36, "u"), "花は盛りに", 96},
      {Styled("ＭＳ Ｐゴシック", 36, ""), "花は盛りに", 96},
      {Styled("ＭＳ Ｐ明朝", 36, ""), "月は隈なきを", 96},
      {Styled("@ＭＳ Ｐ明朝", 36, "bi"), "月は隈なきを", 96},
  };
  TextEngine busy;
  std::vector<Image> first;
  // The first pass compares each drawing with a new engine's; the second repeats them all, now
  // with every variant seen before, and compares with the first pass.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < variants.size(); ++i) {
      const Variant& v = variants[i];
      Image image(600, 200, 0xFFFFFF);
      const TextExtent extent = busy.measure(v.font, v.text, v.dpi);
      busy.print(image, 0, 0, v.font, 0, v.text, v.dpi);
      if (pass == 0) {
        TextEngine fresh;
        Image expected(600, 200, 0xFFFFFF);
        EXPECT_EQ(fresh.measure(v.font, v.text, v.dpi), extent) << i;
        fresh.print(expected, 0, 0, v.font, 0, v.text, v.dpi);
        for (int y = 0; y < image.height(); ++y) {
          ASSERT_TRUE(std::equal(image.row(y), image.row(y) + image.width(), expected.row(y)))
              << "variant " << i << " row " << y;
        }
        // Pushed in variant order, so first[i] is variant i in the second pass. A failed ASSERT
        // above leaves the test, so no entry can be missing.
        first.push_back(std::move(image));
      } else {
        for (int y = 0; y < image.height(); ++y) {
          ASSERT_TRUE(std::equal(image.row(y), image.row(y) + image.width(), first[i].row(y)))
              << "variant " << i << " again, row " << y;
        }
      }
    }
  }
}

TEST(TextEngineCacheTest, SurvivesMoreFontsThanItKeeps) {
  TextEngine engine;
  const Font first = MakeFont("@ＭＳ Ｐ明朝", 10);
  const TextExtent expected = engine.measure(first, "縦書き", kDpi);
  const Image before = RenderBlock(engine, first, "縦書き");
  // Draws 109 other sizes between the two drawings of the first font, so that its cached data may
  // have been dropped and must then be rebuilt identically.
  for (int size = 11; size < 120; ++size) {
    RenderBlock(engine, MakeFont("@ＭＳ Ｐ明朝", static_cast<float>(size)), "縦書き");
  }
  EXPECT_EQ(engine.measure(first, "縦書き", kDpi), expected);
  const Image after = RenderBlock(engine, first, "縦書き");
  // Must hold before the rows are compared, because std::equal reads after.width() pixels from
  // `before` as well.
  ASSERT_EQ(after.width(), before.width());
  for (int y = 0; y < after.height(); ++y) {
    ASSERT_TRUE(std::equal(after.row(y), after.row(y) + after.width(), before.row(y))) << y;
  }
}

}  // namespace
}  // namespace toolkit
