// Sayings and font sizes far beyond what the screen can show: the cycle goes
// on, the screen shows the middle of the saying, and memory stays bounded.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <string>
#include <vector>

#include "display/display_test_support.h"
#include "support/app_fixture.h"
#include "toolkit/text/layout.h"

namespace {

using testing_support::App;
using testing_support::enabled_timer;

std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Lines of `length` characters, joined by `line_break`.
std::string saying(int lines, int length, const std::string& line_break = "→") {
  std::string out;
  for (int i = 0; i < lines; ++i) {
    if (i > 0) out += line_break;
    out += repeat("永", length);
  }
  return out;
}

int white_pixels(const toolkit::Image& shot) {
  int n = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) n += shot.pixel(x, y) == 0xFFFFFF;
  return n;
}

// Steps until the timer that runs next is `timer`, and runs that tick.
void run_until_tick_of(App& app, const std::string& timer, int at_most) {
  for (int i = 0; i < at_most && enabled_timer(app.form()) != timer; ++i)
    ASSERT_TRUE(app.backend.step());
  ASSERT_EQ(enabled_timer(app.form()), timer);
  ASSERT_TRUE(app.backend.step());
}

struct SizeCase {
  const char* name;
  int lines;
  int length;  // characters a line
  const char* fontsize;
};

class OversizedSaying : public ::testing::TestWithParam<SizeCase> {};

TEST_P(OversizedSaying, IsDrawnInPartAndTheCycleGoesOn) {
  const SizeCase& c = GetParam();
  App app("/s");
  app.write_words({saying(c.lines, c.length), "石"});
  app.set("appear", "2");  // list order: the large saying first, then 石
  app.set("fontsize", c.fontsize);
  ASSERT_EQ(app.start(), 0);
  sorazumi::MainForm& f = app.form();
  const toolkit::Screen& screen = app.runtime.screen();
  const int screen_w = static_cast<int>(screen.Width() / screen.TwipsPerPixelX());
  const int screen_h = static_cast<int>(screen.Height() / screen.TwipsPerPixelY());

  testing::internal::CaptureStderr();
  ASSERT_TRUE(app.backend.step());  // the drawing
  ASSERT_FALSE(app.runtime.ended());
  ASSERT_EQ(enabled_timer(f), "Timerfadein");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "nothing failed";
  // The pictures keep the saying's geometry, their images only what can be seen.
  EXPECT_EQ(f.Picture1.Height(), f.Label1.Width());
  EXPECT_EQ(f.Picture4.Width(), f.Label1.Height());
  for (toolkit::PictureBox* box : {&f.Picture1, &f.Picture3, &f.Picture4}) {
    EXPECT_LE(box->image().width(), screen_w + 32) << box->Name();
    EXPECT_LE(box->image().height(), screen_h + 32) << box->Name();
  }
  EXPECT_LE(f.Picture2.image().width(), screen_h + 32);
  EXPECT_LE(f.Picture2.image().height(), screen_w + 32);

  for (int i = 0; i < 101; ++i) ASSERT_TRUE(app.backend.step());  // to full brightness
  ASSERT_EQ(enabled_timer(f), "Timerwait");
  const toolkit::Image shot = app.display_window()->snapshot();
  EXPECT_GT(white_pixels(shot), 1000) << "the middle of the saying is on the screen";

  // The hold and the fade-out run out, and the next saying is drawn.
  run_until_tick_of(app, "Timer1", 2 + 101 + 1);
  EXPECT_FALSE(app.runtime.ended());
  EXPECT_EQ(f.Label1.Caption(), "石");
  EXPECT_EQ(enabled_timer(f), "Timerfadein");
  for (int i = 0; i < 101; ++i) ASSERT_TRUE(app.backend.step());
  EXPECT_GT(white_pixels(app.display_window()->snapshot()), 50);
  // And the large one again after it.
  run_until_tick_of(app, "Timer1", 1 + 101 + 1);
  EXPECT_EQ(f.Label1.Caption(), saying(c.lines, c.length, "\r\n"));
  EXPECT_EQ(enabled_timer(f), "Timerfadein");
  EXPECT_FALSE(app.runtime.ended());
}

INSTANTIATE_TEST_SUITE_P(Sizes, OversizedSaying,
                         ::testing::Values(
                             // Wider than an image can be before the turn.
                             SizeCase{"four_hundred_characters_at_72_points", 1, 400, "72"},
                             SizeCase{"a_hundred_characters_at_a_hand_edited_500", 1, 100, "500"},
                             // Too high and too wide for the screen at once.
                             SizeCase{"many_long_lines", 12, 200, "200"},
                             SizeCase{"one_character_larger_than_the_screen", 1, 1, "5000"},
                             // A saying that fits, through the same steps.
                             SizeCase{"fits_the_screen", 2, 3, "36"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A saying far beyond what any screen shows: only what a layout takes in of
// it is measured and drawn, the saying itself stays whole for the next turn.
TEST(OversizedSaying, OfTensOfMegabytesIsMeasuredOnlyAsFarAsALayoutReaches) {
  App app("/s");
  const std::string huge = repeat("永", 10'000'000);
  app.write_words({huge, "石"});
  app.set("appear", "2");
  ASSERT_EQ(app.start(), 0);
  sorazumi::MainForm& f = app.form();
  testing::internal::CaptureStderr();
  ASSERT_TRUE(app.backend.step());  // the drawing
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "nothing failed";
  ASSERT_EQ(enabled_timer(f), "Timerfadein");
  const std::string caption = f.Label1.Caption();
  EXPECT_EQ(caption.size(), toolkit::text::LayoutReach(huge));
  EXPECT_LT(caption.size(), huge.size() / 10);
  EXPECT_TRUE(caption == huge.substr(0, caption.size())) << "the start of the saying";
  for (int i = 0; i < 101; ++i) ASSERT_TRUE(app.backend.step());
  EXPECT_GT(white_pixels(app.display_window()->snapshot()), 1000);
  // The cycle goes on to 石, and then to the large saying again, whole.
  auto step_until_caption = [&](const std::string& wanted) {
    for (int i = 0; i < 1000 && f.Label1.Caption() != wanted; ++i)
      if (!app.backend.step()) return false;
    return f.Label1.Caption() == wanted;
  };
  EXPECT_TRUE(step_until_caption("石"));
  EXPECT_TRUE(step_until_caption(caption)) << "drawn again as the first time";
  EXPECT_FALSE(app.runtime.ended());
}

// What the screen shows of a saying larger than the screen is exactly what a
// screen large enough for all of it shows there.
struct ScreenCase {
  const char* name;
  int lines;
  int length;
};

class PartOfASaying : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(PartOfASaying, ShowsThePixelsOfTheWholeDrawing) {
  const ScreenCase& c = GetParam();
  // Every character its own, so that a shifted part cannot pass for the right one.
  const std::string characters = "一二三四五六七八九十百千万心技体石山川空";
  std::string text;
  for (int line = 0; line < c.lines; ++line) {
    if (line > 0) text += "→";
    for (int i = 0; i < c.length; ++i) {
      const std::size_t k = static_cast<std::size_t>((line * 7 + i) % 20) * 3;
      text += characters.substr(k, 3);
    }
  }
  auto full_brightness = [&](toolkit::ScreenMetrics metrics) {
    auto app = std::make_unique<App>("/s", metrics);
    app->write_words({text});
    EXPECT_EQ(app->start(), 0);
    for (int i = 0; i < 1 + 101; ++i) EXPECT_TRUE(app->backend.step());
    return app;
  };
  const auto small = full_brightness({.width_px = 320, .height_px = 240});
  const auto large = full_brightness({.width_px = 1920, .height_px = 1600});
  const toolkit::PixelRect in_small = small->form().Picture4.pixel_rect();
  const toolkit::PixelRect in_large = large->form().Picture4.pixel_rect();
  ASSERT_EQ(in_small.width, in_large.width);
  ASSERT_EQ(in_small.height, in_large.height);
  ASSERT_GT(in_large.height, 240) << "too high for the small screen";
  ASSERT_TRUE(in_large.x >= 0 && in_large.y >= 0 && in_large.x + in_large.width <= 1920 &&
              in_large.y + in_large.height <= 1600)
      << "the large screen shows all of it";

  const toolkit::Image seen = small->display_window()->snapshot();
  const toolkit::Image whole = large->display_window()->snapshot();
  ASSERT_EQ(seen.width(), 320);
  int ink = 0;
  for (int y = 0; y < seen.height(); ++y)
    for (int x = 0; x < seen.width(); ++x) {
      // The same pixel of the saying's picture on both screens.
      const int px = x - in_small.x, py = y - in_small.y;
      const bool on_picture = px >= 0 && py >= 0 && px < in_small.width && py < in_small.height;
      if (!on_picture) continue;
      ASSERT_EQ(seen.pixel(x, y), whole.pixel(px + in_large.x, py + in_large.y)) << x << "," << y;
      ink += seen.pixel(x, y) == 0xFFFFFF;
    }
  EXPECT_GT(ink, 500);
}

INSTANTIATE_TEST_SUITE_P(Screens, PartOfASaying,
                         ::testing::Values(ScreenCase{"one_line_higher_than_the_screen", 1, 25},
                                           ScreenCase{"higher_and_wider", 9, 12}),
                         [](const auto& info) { return std::string(info.param.name); });

// A window that scales a larger picture down shows all of it: the images keep
// the whole saying, not the part a screen of that size would show.
TEST(OversizedSaying, IsKeptWholeForAWindowThatScalesItDown) {
  App app("/s", {.width_px = 320, .height_px = 240, .scales_to_fit = true});
  app.write_words({saying(2, 25)});
  ASSERT_EQ(app.start(), 0);
  ASSERT_TRUE(app.backend.step());  // the drawing
  sorazumi::MainForm& f = app.form();
  ASSERT_GT(f.Picture1.pixel_rect().height, 240) << "higher than the window";
  for (toolkit::PictureBox* box : {&f.Picture1, &f.Picture3, &f.Picture4}) {
    EXPECT_EQ(box->image().width(), box->pixel_rect().width) << box->Name();
    EXPECT_EQ(box->image().height(), box->pixel_rect().height) << box->Name();
  }
  EXPECT_GT(white_pixels(f.Picture1.image()), 1000);
}

#if defined(__SANITIZE_ADDRESS__)
#define SORAZUMI_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SORAZUMI_UNDER_ASAN 1
#endif
#endif

// Memory that runs out in the middle of a drawing passes its steps over: the
// fade-in still follows, and the failure is told once.
TEST(DrawingWithoutMemory, PassesOverTheStepsThatFailAndHandsOverToTheFadeIn) {
#ifdef SORAZUMI_UNDER_ASAN
  GTEST_SKIP() << "an address-space limit means nothing under the address sanitizer";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // A screen so large that the pictures of a large saying need hundreds of MiB.
        App app("/s", {.width_px = 12000, .height_px = 12000});
        app.write_words({saying(3, 60), "石"});
        app.set("appear", "2");
        app.set("fontsize", "150");
        if (app.start() != 0) std::_Exit(10);
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        // What the program holds now, and room for 64 MiB more.
        std::FILE* statm = std::fopen("/proc/self/statm", "r");
        long pages = 0;
        if (!statm || std::fscanf(statm, "%ld", &pages) != 1) std::_Exit(11);
        std::fclose(statm);
        limit.rlim_cur = static_cast<rlim_t>(pages) * 4096 + (64u << 20);
        if (setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(12);
        if (!app.backend.step() || app.runtime.ended()) std::_Exit(13);
        if (enabled_timer(app.form()) != "Timerfadein") std::_Exit(14);
        // The fades that follow do not end the program either.
        for (int i = 0; i < 101 + 2 + 101; ++i)
          if (!app.backend.step() || app.runtime.ended()) std::_Exit(15);
        std::fflush(stderr);
        std::_Exit(enabled_timer(app.form()) == "Timer1" ? 0 : 16);
      },
      // One line, naming the first step that failed.
      ::testing::ExitedWithCode(0),
      "^sorazumi: error: the drawing passed over [0-9]+ steps?, first Picture[0-9]\\.[A-Za-z]+: "
      "[^\n]*\n$");
}

}  // namespace
