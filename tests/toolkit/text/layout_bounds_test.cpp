// Texts far larger than any screen: laid out only as far as one can show,
// in bounded time and memory; texts within the bounds laid out whole.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "toolkit/text/font_resolver.h"
#include "toolkit/text/font_set.h"
#include "toolkit/text/handles.h"
#include "toolkit/text/layout.h"

namespace toolkit::text {
namespace {

std::string Repeat(const std::string& piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// `lines` lines of `length` characters.
std::string Block(std::size_t lines, std::size_t length) {
  const std::string line = Repeat("永", length);
  std::string out;
  out.reserve((line.size() + 2) * lines);
  for (std::size_t i = 0; i < lines; ++i) {
    if (i > 0) out += "\r\n";
    out += line;
  }
  return out;
}

std::size_t Glyphs(const Layout& layout) {
  std::size_t n = 0;
  for (const GlyphRun& run : layout.runs) n += run.glyphs.size();
  return n;
}

struct BoundsCase {
  const char* name;
  const char* face;
  std::size_t lines;
  std::size_t length;
  bool whole;  // within the bounds: every character laid out
};

void PrintTo(const BoundsCase& c, std::ostream* os) { *os << c.name; }

class LayoutBoundsTestBase : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { resolver_ = new FontResolver(); }
  static void TearDownTestSuite() {
    delete resolver_;
    resolver_ = nullptr;
  }

  static FontResolver* resolver_;
  FaceCache faces_;
  HbBufferPtr buffer_{hb_buffer_create()};
};

FontResolver* LayoutBoundsTestBase::resolver_ = nullptr;

class LayoutBoundsTest : public LayoutBoundsTestBase,
                         public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(LayoutBoundsTest, LaysOutNoMoreThanAScreenCanShow) {
  const BoundsCase& c = GetParam();
  Font font;
  font.Name = c.face;
  font.Size = 36;
  FontSet fonts(*resolver_, faces_, font, 96);
  const std::string text = Block(c.lines, c.length);
  const Layout layout = LayOut(fonts, text, {}, buffer_.get());

  const std::size_t glyphs = Glyphs(layout);
  EXPECT_LE(glyphs, kLayoutMaxCodePoints);
  // At most one character past the bound of a line, and no line past the bound
  // of the block.
  EXPECT_LE(layout.extent.width, kLayoutMaxLength + 2 * layout.line_height) << layout.extent.width;
  EXPECT_LE(layout.extent.height, kLayoutMaxLength + layout.line_height) << layout.extent.height;
  if (c.whole) {
    EXPECT_EQ(glyphs, c.lines * c.length);
    EXPECT_EQ(layout.extent.height, static_cast<int>(c.lines) * layout.line_height);
  } else {
    EXPECT_GT(glyphs, 0u);
    EXPECT_LT(glyphs, c.lines * c.length);
  }
  // Every glyph placed lies inside the block it measures.
  for (const GlyphRun& run : layout.runs)
    for (const cairo_glyph_t& g : run.glyphs) {
      ASSERT_LE(g.x, layout.extent.width + layout.line_height);
      ASSERT_LE(g.y, layout.extent.height + layout.line_height);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LayoutBoundsTest,
    ::testing::Values(
        // A hundred megabytes of one line, in a vertical and a horizontal face.
        BoundsCase{"one_line_of_a_hundred_megabytes", "@ＭＳ Ｐ明朝", 1, 100'000'000 / 3, false},
        BoundsCase{"one_horizontal_line", "ＭＳ Ｐ明朝", 1, 5'000'000, false},
        // Lines of one character each, far more than a block can hold.
        BoundsCase{"two_million_lines", "@ＭＳ Ｐ明朝", 2'000'000, 1, false},
        // Each line within its bound, the characters together beyond theirs.
        BoundsCase{"lines_that_together_are_too_many", "@ＭＳ Ｐ明朝", 2'000, 1'000, false},
        // Larger than a screen, yet within the bounds: laid out whole.
        BoundsCase{"four_hundred_characters", "@ＭＳ Ｐ明朝", 1, 400, true},
        BoundsCase{"a_hundred_lines_of_a_thousand", "@ＭＳ Ｐ明朝", 100, 1'000, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReachCase {
  const char* name;
  std::function<std::string()> text;
  bool whole;  // within the bounds: the reach is all of it
};

void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.name; }

class LayoutReachTest : public LayoutBoundsTestBase,
                        public ::testing::WithParamInterface<ReachCase> {};

bool SameLayout(const Layout& a, const Layout& b) {
  if (a.extent != b.extent || a.runs.size() != b.runs.size()) return false;
  for (std::size_t i = 0; i < a.runs.size(); ++i) {
    const auto& x = a.runs[i].glyphs;
    const auto& y = b.runs[i].glyphs;
    if (x.size() != y.size()) return false;
    for (std::size_t k = 0; k < x.size(); ++k)
      if (x[k].index != y[k].index || x[k].x != y[k].x || x[k].y != y[k].y) return false;
  }
  return true;
}

TEST_P(LayoutReachTest, TheTextCutThereLaysOutAsTheWholeDoes) {
  const std::string text = GetParam().text();
  const std::size_t reach = LayoutReach(text);
  if (GetParam().whole) {
    EXPECT_EQ(reach, text.size());
  } else {
    EXPECT_LT(reach, text.size());
    EXPECT_LE(reach, kLayoutMaxCodePoints * 4 + 4096) << "a bounded part of the text";
  }
  for (const char* face : {"@ＭＳ Ｐ明朝", "DejaVu Sans"}) {
    Font font;
    font.Name = face;
    font.Size = 12;
    FontSet fonts(*resolver_, faces_, font, 96);
    const Layout whole = LayOut(fonts, text, {}, buffer_.get());
    const Layout cut = LayOut(fonts, std::string_view(text).substr(0, reach), {}, buffer_.get());
    EXPECT_TRUE(SameLayout(whole, cut))
        << face << ": " << whole.extent.width << "x" << whole.extent.height << " against "
        << cut.extent.width << "x" << cut.extent.height;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LayoutReachTest,
    ::testing::Values(
        ReachCase{"short", [] { return std::string("心\r\n技"); }, true},
        ReachCase{"just_within", [] { return Repeat("永", kLayoutMaxCodePoints); }, true},
        ReachCase{"one_past", [] { return Repeat("永", kLayoutMaxCodePoints + 1); }, false},
        ReachCase{"one_huge_line", [] { return Repeat("永", 3'000'000); }, false},
        // The last character taken ends a line: the lines after it are not.
        ReachCase{"ending_with_a_line",
                  [] { return Repeat("永", kLayoutMaxCodePoints) + "\r\n" + Repeat("a", 100); },
                  false},
        // Characters that draw nothing take none of the count.
        ReachCase{"tabs_between",
                  [] { return Repeat("a\t", kLayoutMaxCodePoints) + Repeat("b", 1000); }, false},
        ReachCase{"many_short_lines", [] { return Block(200'000, 3); }, false},
        ReachCase{"broken_bytes", [] { return Repeat("\xE6\xB0", kLayoutMaxCodePoints) + "end"; },
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace toolkit::text
