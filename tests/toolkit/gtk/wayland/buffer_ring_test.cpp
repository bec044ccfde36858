#include "toolkit/gtk/wayland/buffer_ring.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace toolkit {
void PrintTo(const PixelRect& r, std::ostream* os) {
  *os << r.width << "x" << r.height << "+" << r.x << "+" << r.y;
}
}  // namespace toolkit

namespace toolkit::gtk::wayland {
namespace {

// A picture that counts how many of its kind were made and still live.
struct Counts {
  int made = 0;
  int alive = 0;
};
struct FakeBuffer {
  FakeBuffer(Counts& c, int w, int h) : counts(c), width(w), height(h) { ++c.made, ++c.alive; }
  ~FakeBuffer() { --counts.alive; }
  Counts& counts;
  int width;
  int height;
};

using Ring = BufferRing<FakeBuffer>;

// The ring and a compositor that holds what it was handed last and lets the
// one before go when the next comes, as a compositor that reads the client's
// memory straight from the picture does.
struct Surface {
  Counts counts;
  Ring ring;
  const FakeBuffer* shown = nullptr;
  bool releases = true;

  Ring::Frame frame(int w, int h, const std::vector<PixelRect>& changed) {
    auto f = ring.next(w, h, changed, [this](int width, int height) {
      return std::make_unique<FakeBuffer>(counts, width, height);
    });
    EXPECT_TRUE(f.has_value());
    if (!f) return {};
    if (shown && releases) ring.released(shown);
    shown = f->buffer;
    return *f;
  }
};

constexpr PixelRect kColumn{10, 0, 40, 300};

TEST(BufferRingTest, AFirstFrameMakesAPictureAndPaintsItWhole) {
  Surface s;
  const Ring::Frame f = s.frame(100, 300, {kColumn});
  EXPECT_EQ(s.counts.made, 1);
  EXPECT_EQ(f.buffer->width, 100);
  EXPECT_EQ(f.repaint, (std::vector<PixelRect>{{0, 0, 100, 300}}));
}

TEST(BufferRingTest, AFadeAllocatesNothingOnceTwoPicturesTakeTurns) {
  Surface s;
  std::vector<const FakeBuffer*> used;
  for (int tick = 0; tick < 101; ++tick) used.push_back(s.frame(100, 300, {kColumn}).buffer);
  EXPECT_EQ(s.counts.made, 2);
  EXPECT_EQ(s.counts.alive, 2);
  // Never the one the compositor still shows.
  for (std::size_t i = 1; i < used.size(); ++i) EXPECT_NE(used[i], used[i - 1]) << "tick " << i;
}

TEST(BufferRingTest, AReusedPicturePaintsOnlyWhatChangedSinceItWasDrawn) {
  Surface s;
  s.frame(100, 300, {{0, 0, 100, 300}});  // picture A, whole
  s.frame(100, 300, {{0, 0, 100, 300}});  // picture B, whole
  s.frame(100, 300, {{10, 10, 5, 5}});    // A again: it missed B's change too
  const Ring::Frame b = s.frame(100, 300, {{60, 20, 5, 5}});
  // B missed A's last change and has this one's: nothing else.
  Region want;
  want.add(PixelRect{10, 10, 5, 5});
  want.add(PixelRect{60, 20, 5, 5});
  EXPECT_EQ(b.repaint, want.rects());
  EXPECT_EQ(s.counts.made, 2);
}

TEST(BufferRingTest, PicturesOfAnotherSizeGoOnceLetGo) {
  Surface s;
  s.frame(100, 300, {kColumn});
  s.frame(100, 300, {kColumn});
  const Ring::Frame f = s.frame(140, 200, {{0, 0, 140, 200}});
  EXPECT_EQ(f.buffer->width, 140);
  EXPECT_EQ(f.repaint, (std::vector<PixelRect>{{0, 0, 140, 200}}));
  s.frame(140, 200, {{0, 0, 10, 10}});
  // The old ones are gone; two of the new size remain.
  EXPECT_EQ(s.counts.alive, 2);
  EXPECT_EQ(s.counts.made, 4);
}

TEST(BufferRingTest, ACompositorThatHoldsEverythingGetsNoMoreThanTheMost) {
  Surface s;
  s.releases = false;
  const FakeBuffer* last = nullptr;
  for (int tick = 0; tick < 20; ++tick) {
    const Ring::Frame f = s.frame(100, 300, {kColumn});
    EXPECT_NE(f.buffer, last) << "drew into what the compositor shows, tick " << tick;
    last = f.buffer;
    EXPECT_LE(s.counts.alive, 3);
  }
}

TEST(BufferRingTest, PicturesForgottenArePaintedWholeAgain) {
  Surface s;
  s.frame(100, 300, {kColumn});
  s.frame(100, 300, {kColumn});
  s.ring.forget_pictures();
  const Ring::Frame f = s.frame(100, 300, {{0, 0, 1, 1}});
  EXPECT_EQ(f.repaint, (std::vector<PixelRect>{{0, 0, 100, 300}}));
  EXPECT_EQ(s.counts.made, 2);
}

TEST(BufferRingTest, APictureThatCannotBeMadeGivesNoFrame) {
  Ring ring;
  const auto f =
      ring.next(100, 300, {kColumn}, [](int, int) { return std::unique_ptr<FakeBuffer>(); });
  EXPECT_FALSE(f.has_value());
  EXPECT_EQ(ring.size(), 0u);
}

}  // namespace
}  // namespace toolkit::gtk::wayland
