/*
 * Steps the display through its timers on the headless backend and checks when each timer ticks,
 * which grey level each fade tick uses, where the pictures stand and which pixels get repainted.
 * One saying runs as a drawing tick, 101 fade-in ticks, a hold and 101 fade-out ticks, and the
 * step counts in the tests are built from those numbers. With the shared fixture, each run_ticks
 * call goes on from where the last one stopped. The other tests start an App with their own words
 * and settings.
 */
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "display/display_test_support.h"
#include "support/app_fixture.h"

namespace {

using testing_support::App;
using testing_support::enabled_timer;

// One tick of the cycle as a test sees it afterwards.
struct Tick {
  std::uint64_t time;
  std::string handler;  // the timer that ticked
  std::string enabled;  // the timer enabled after it
  std::uint32_t mask;   // Picture3's colour after it
};

class DisplayCycle : public ::testing::Test {
 protected:
  void SetUp() override {
    // Words and settings are written before start(), so that the display begins with them.
    app.write_words({"心→技", "石"});
    app.set("appear", "2");  // list order: the first drawing shows the first entry
    ASSERT_EQ(app.start(), 0);
    ASSERT_FALSE(app.runtime.ended());
  }

  // Runs ticks until `count` of them have run.
  std::vector<Tick> run_ticks(int count) {
    std::vector<Tick> ticks;
    for (int i = 0; i < count; ++i) {
      // Read before the step, because the handler may enable a different timer while it runs.
      const std::string before = enabled_timer(app.form());
      // An ASSERT would not compile here, since it returns without a value; EXPECT lets the loop
      // go on.
      EXPECT_TRUE(app.backend.step());
      ticks.push_back(
          {app.backend.now(), before, enabled_timer(app.form()), app.form().Picture3.BackColor()});
    }
    return ticks;
  }

  App app{"/s"};
};

// Sorted into runs of one handler: (handler, number of ticks, first, last time).
struct Phase {
  std::string handler;
  int ticks;
  std::uint64_t first, last;
  bool operator==(const Phase&) const = default;
};

// Only neighbouring ticks are merged: a handler that comes back later starts a new phase.
std::vector<Phase> phases(const std::vector<Tick>& ticks) {
  std::vector<Phase> out;
  for (const Tick& t : ticks) {
    if (out.empty() || out.back().handler != t.handler)
      out.push_back({t.handler, 0, t.time, t.time});
    // Counts the first tick of a new phase too, which is why one starts at 0.
    out.back().ticks++;
    out.back().last = t.time;
  }
  return out;
}

// Lets a failed comparison print phases in readable form.
std::ostream& operator<<(std::ostream& os, const Phase& p) {
  return os << p.handler << " x" << p.ticks << " " << p.first << ".." << p.last;
}

TEST_F(DisplayCycle, TwoCyclesTickAtTheirExactTimes) {
  // Draw, 101 fade-in ticks, the first hold of two ticks, 101 fade-out ticks;
  // then the second saying with a hold of one tick.
  const auto ticks = run_ticks(1 + 101 + 2 + 101 + 1 + 101 + 1 + 101 + 1);
  for (const Tick& t : ticks) ASSERT_EQ(t.enabled.front(), 'T') << t.time << " " << t.enabled;
  // Fade ticks are 150 apart, so 101 of them span 100 * 150 = 15000: 3150 to 18150. Hold ticks are
  // 100 apart, the first coming 100 after the fade-in ends. The fade-out starts 150 after the last
  // hold tick, and the next drawing comes 3000 after the fade-out ends, at 33500 + 3000 = 36500.
  const std::vector<Phase> expected = {
      {"Timer1", 1, 3000, 3000},      {"Timerfadein", 101, 3150, 18150},
      {"Timerwait", 2, 18250, 18350}, {"Timerfadeout", 101, 18500, 33500},
      {"Timer1", 1, 36500, 36500},    {"Timerfadein", 101, 36650, 51650},
      {"Timerwait", 1, 51750, 51750}, {"Timerfadeout", 101, 51900, 66900},
      {"Timer1", 1, 69900, 69900},
  };
  EXPECT_EQ(phases(ticks), expected);
}

std::vector<int> levels_of(const std::vector<Tick>& ticks, const std::string& handler) {
  std::vector<int> levels;
  for (const Tick& t : ticks) {
    if (t.handler != handler) continue;
    // Takes the low byte as the level; multiplying it by 0x010101 repeats it in all three
    // channels, which is what makes the colour grey.
    const int a = t.mask & 0xFF;
    EXPECT_EQ(t.mask, static_cast<std::uint32_t>(a * 0x010101)) << "not grey at " << t.time;
    levels.push_back(a);
  }
  return levels;
}

TEST_F(DisplayCycle, FadeLevelsStepInDoublePrecision) {
  const auto ticks = run_ticks(1 + 101 + 2 + 101);
  const std::vector<int> in = levels_of(ticks, "Timerfadein");
  const std::vector<int> out = levels_of(ticks, "Timerfadeout");
  ASSERT_EQ(in.size(), 101u);
  ASSERT_EQ(out.size(), 101u);
  // The 101 ticks are steps 0 to 100 of 2.55 each with the fraction dropped: step 1 gives 2, step
  // 11 is 28.05 and gives 28, and step 99 is 252.45 and gives 252. The fade-out runs through the
  // same steps backwards.
  EXPECT_EQ(std::vector<int>(in.begin(), in.begin() + 12),
            (std::vector<int>{0, 2, 5, 7, 10, 12, 15, 17, 20, 22, 25, 28}));
  EXPECT_EQ(std::vector<int>(in.end() - 6, in.end()),
            (std::vector<int>{242, 244, 247, 249, 252, 255}));
  EXPECT_EQ(std::vector<int>(out.begin(), out.begin() + 6),
            (std::vector<int>{255, 252, 249, 247, 244, 242}));
  EXPECT_EQ(std::vector<int>(out.end() - 6, out.end()), (std::vector<int>{12, 10, 7, 5, 2, 0}));
  for (std::size_t i = 1; i < in.size(); ++i) EXPECT_LE(in[i - 1], in[i]);
  for (std::size_t i = 1; i < out.size(); ++i) EXPECT_GE(out[i - 1], out[i]);
}

TEST_F(DisplayCycle, EachFadeTickShowsTheDrawingAndedWithTheMask) {
  sorazumi::MainForm& f = app.form();
  run_ticks(1 + 40);  // the draw and 40 fade-in ticks: level floor(0.39 * 255)
  const toolkit::Image& drawn = f.Picture1.image();
  const toolkit::Image& shown = f.Picture4.image();
  const std::uint32_t mask = f.Picture3.BackColor();
  // The first fade-in tick is level 0, so the fortieth is step 39: 99.45, cut to 99.
  ASSERT_EQ(mask, 99u * 0x010101u);
  ASSERT_EQ(shown.width(), drawn.width());
  ASSERT_EQ(shown.height(), drawn.height());
  int ink = 0;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) {
      // A bitwise AND, not a scaling: white ink turns into the mask's grey and black stays black.
      // This holds for every pixel, not just for the ink.
      ASSERT_EQ(shown.pixel(x, y), drawn.pixel(x, y) & mask) << x << "," << y;
      ink += drawn.pixel(x, y) == 0xFFFFFF;
    }
  EXPECT_GT(ink, 10) << "the saying was drawn in white";
}

TEST_F(DisplayCycle, TheDrawingStandsAtTheCentreInPicturesOfTheTurnedSize) {
  sorazumi::MainForm& f = app.form();
  const toolkit::Screen& screen = app.runtime.screen();
  run_ticks(1);
  EXPECT_EQ(f.Label1.Caption(), "心\r\n技");
  const float w = f.Label1.Width();
  const float h = f.Label1.Height();
  ASSERT_GT(w, 0);
  ASSERT_GT(h, 0);
  EXPECT_EQ(f.Picture2.Width(), w);
  EXPECT_EQ(f.Picture2.Height(), h);
  // These three have the label's width and height swapped. Their height is therefore w, and
  // centring them takes half of w off the middle of the screen. A Left equal to the screen's width
  // puts them just past the right edge, out of sight.
  for (toolkit::PictureBox* box : {&f.Picture1, &f.Picture3, &f.Picture4}) {
    EXPECT_EQ(box->Width(), h) << box->Name();
    EXPECT_EQ(box->Height(), w) << box->Name();
    EXPECT_EQ(box->Top(), screen.Height() / 2 - w / 2) << box->Name();
    EXPECT_EQ(box->Left(), screen.Width()) << box->Name();
  }
  run_ticks(1);  // the first fade-in tick brings the display picture in
  EXPECT_EQ(f.Picture4.Left(), screen.Width() / 2 - f.Picture4.Width() / 2);
  // The drawing and the mask stay off the screen; only the combined picture is moved in.
  EXPECT_EQ(f.Picture1.Left(), screen.Width());
  EXPECT_EQ(f.Picture3.Left(), screen.Width());
}

// A fade tick repaints what changed: inside the display picture, every changed
// pixel, and not the empty end of a short column.
TEST(DisplayScreen, AFadeTickRepaintsOnlyWhatChanged) {
  App app("/s");
  // One column of ten characters beside a column of one, so much of the second column is empty and
  // cannot change during a fade.
  app.write_words({"一二三四五六七八九十→心"});
  ASSERT_EQ(app.start(), 0);
  for (int i = 0; i < 1 + 30; ++i) ASSERT_TRUE(app.backend.step());
  toolkit::HeadlessWindow* w = app.display_window();
  ASSERT_NE(w, nullptr);
  const toolkit::Image before = w->snapshot();
  // The list gathers rectangles from earlier steps too. Clearing it here leaves those of the next
  // step alone.
  w->invalidated.clear();
  ASSERT_TRUE(app.backend.step());
  const toolkit::Image after = w->snapshot();
  const toolkit::PixelRect shown = app.form().Picture4.pixel_rect();
  ASSERT_FALSE(w->invalidated.empty());
  long area = 0;
  for (const toolkit::PixelRect& r : w->invalidated) {
    // A rectangle equal to its own intersection with the picture lies wholly inside it.
    EXPECT_EQ(toolkit::Intersect(r, shown), r);
    // Overlapping rectangles are counted twice, so the sum can overstate the painted area but not
    // understate it.
    area += static_cast<long>(r.width) * r.height;
  }
  int changed = 0;
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x) {
      if (after.pixel(x, y) == before.pixel(x, y)) continue;
      ++changed;
      bool covered = false;
      // Tests the pixel as a 1 by 1 rectangle; one overlap with any repainted rectangle is enough.
      for (const toolkit::PixelRect& r : w->invalidated)
        covered = covered || !toolkit::Intersect(r, {x, y, 1, 1}).empty();
      ASSERT_TRUE(covered) << x << "," << y;
    }
  // Without a changed pixel the coverage check above would have had nothing to test.
  EXPECT_GT(changed, 0);
  // The second column holds one character of ten.
  EXPECT_LT(area, static_cast<long>(shown.width) * shown.height * 3 / 4);
}

TEST(DisplayScreen, TheSayingShowsInABlackRectangleOnTheBackground) {
  App app("/s");
  app.write_words({"心"});
  app.set("backcolor", "128");  // dark red
  ASSERT_EQ(app.start(), 0);
  for (int i = 0; i < 1 + 101; ++i) ASSERT_TRUE(app.backend.step());  // full brightness
  const toolkit::Image shot = app.display_window()->snapshot();
  const toolkit::PixelRect at = app.form().Picture4.pixel_rect();
  ASSERT_FALSE(at.empty());
  int white = 0, black = 0;
  for (int y = at.y; y < at.y + at.height; ++y)
    for (int x = at.x; x < at.x + at.width; ++x) {
      white += shot.pixel(x, y) == 0xFFFFFF;
      black += shot.pixel(x, y) == 0;
    }
  EXPECT_GT(white, 10);
  EXPECT_GT(black, 10);
  // The setting 128 is 0x000080, with red in the low byte, and pixel() uses the same order. The
  // pixel just left of the picture shows that the black ends at its edge.
  EXPECT_EQ(shot.pixel(at.x - 1, at.y), 0x000080u);
  EXPECT_EQ(shot.pixel(0, 0), 0x000080u);
}

// Every saying a new user sees first is drawn with ink in its picture.
TEST(DisplaySample, EverySampleSayingIsDrawn) {
  std::ifstream in(SORAZUMI_SAMPLE_WORDS);
  ASSERT_TRUE(in) << SORAZUMI_SAMPLE_WORDS;
  std::vector<std::string> words;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) words.push_back(line);
  ASSERT_GE(words.size(), 10u);
  App app("/s");
  app.write_words(words);
  // List order ties each drawing to the word of the current round, so the messages below name the
  // right saying.
  app.set("appear", "2");
  ASSERT_EQ(app.start(), 0);
  sorazumi::MainForm& f = app.form();
  for (const std::string& word : words) {
    while (!f.Timer1.Enabled()) ASSERT_TRUE(app.backend.step());
    ASSERT_TRUE(app.backend.step());  // the drawing
    const toolkit::Image& drawn = f.Picture1.image();
    int ink = 0;
    for (int y = 0; y < drawn.height(); ++y)
      for (int x = 0; x < drawn.width(); ++x) ink += drawn.pixel(x, y) == 0xFFFFFF;
    EXPECT_GT(ink, 50) << word;
    // Columns of text: taller than wide, one column a line.
    EXPECT_GT(drawn.height(), drawn.width()) << word;
  }
}

TEST(DisplayLongRun, TenThousandSayingsDoNotGrowMemory) {
  App app("/s");
  app.write_words({"一", "二→三", "「四」"});
  app.set("fontsize", "8");
  ASSERT_EQ(app.start(), 0);
  sorazumi::MainForm& f = app.form();
  int drawn = 0;
  std::size_t heap_at_100 = 0;
  // Timer1 is enabled while a drawing is due and off once it has been made, so a change from on to
  // off marks one saying drawn.
  bool was_drawing = f.Timer1.Enabled();
  while (drawn < 10000) {
    ASSERT_TRUE(app.backend.step());
    const bool drawing = f.Timer1.Enabled();
    if (was_drawing && !drawing) {
      ++drawn;
      // The baseline is taken after 100 sayings, so that memory set up once at the start does not
      // count as growth. The other 9900 may then add less than 256 KiB in all.
      if (drawn == 100) heap_at_100 = mallinfo2().uordblks;
    }
    was_drawing = drawing;
  }
  const std::size_t heap_now = mallinfo2().uordblks;
  // Allocators under sanitizers report nothing useful here.
  if (heap_at_100 > 0) {
    EXPECT_LT(heap_now, heap_at_100 + 256 * 1024);
  }
  // The loop ends on the tick that made the last drawing, so the fade-in timer must be the one
  // enabled now.
  EXPECT_EQ(enabled_timer(f), "Timerfadein");
}

}  // namespace
