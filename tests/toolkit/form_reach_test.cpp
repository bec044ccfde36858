// What a window that shows its form scaled down takes from the form: the
// controls that reach into the client area, whole, and nothing parked beside it.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "toolkit/controls/picture_box.h"
#include "toolkit/form.h"
#include "toolkit/graphics/canvas.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/runtime.h"

namespace toolkit {
namespace {

constexpr PixelRect kClient{0, 0, 200, 100};

// 15 twips to the pixel; the client area is 200 x 100 pixels.
class ReachForm : public Form {
 public:
  explicit ReachForm(Runtime& rt)
      : Form(rt, {.geometry = {0, 0, 3000, 1500},
                  .BackColor = 0x000080,
                  .style = WindowStyle::Borderless}) {}
  PictureBox a{*this, "a", {.BackColor = 0x00FF00}};
  PictureBox b{*this, "b", {.BackColor = 0xFF0000}};  // blue
};

void Place(PictureBox& box, const PixelRect& r, bool visible) {
  box.Left(r.x * 15.0f);
  box.Top(r.y * 15.0f);
  box.Width(r.width * 15.0f);
  box.Height(r.height * 15.0f);
  box.Visible(visible);
  box.Cls();
}

struct ReachCase {
  const char* name;
  PixelRect a;
  bool a_visible;
  PixelRect b;
  PixelRect reach;
};

void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.name; }

class FormReach : public ::testing::TestWithParam<ReachCase> {
 protected:
  HeadlessBackend backend;
  Runtime runtime{backend, "/nowhere"};
  ReachForm form{runtime};
};

TEST_P(FormReach, IsTheClientJoinedWithTheControlsThatMeetIt) {
  const ReachCase& c = GetParam();
  Place(form.a, c.a, c.a_visible);
  Place(form.b, c.b, true);
  const WindowHost& host = form;
  EXPECT_EQ(host.reach(kClient), c.reach);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, FormReach,
    ::testing::Values(ReachCase{"both_inside", {10, 10, 20, 20}, true, {50, 50, 20, 20}, kClient},
                      // Centred and larger than the client, as a tall saying stands.
                      ReachCase{"one_beyond_top_and_bottom",
                                {80, -60, 40, 220},
                                true,
                                {50, 50, 20, 20},
                                {0, -60, 200, 220}},
                      ReachCase{"one_beyond_every_edge",
                                {-30, -20, 260, 140},
                                true,
                                {50, 50, 20, 20},
                                {-30, -20, 260, 140}},
                      // Parked just beyond the right edge, as the display keeps its pictures.
                      ReachCase{
                          "parked_beside", {200, -60, 40, 220}, true, {50, 50, 20, 20}, kClient},
                      ReachCase{"hidden", {80, -60, 40, 220}, false, {50, 50, 20, 20}, kClient}),
    [](const auto& info) { return std::string(info.param.name); });

// How many pixels of each colour were painted, images read pixel by pixel.
class AreaCounter final : public Canvas {
 public:
  void fill(const PixelRect& rect, std::uint32_t pixel) override {
    area[pixel] += rect.width * rect.height;
  }
  void put_image(const Image& image, int, int, const PixelRect& part) override {
    for (int y = part.y; y < part.y + part.height; ++y)
      for (int x = part.x; x < part.x + part.width; ++x) ++area[image.row(y)[x]];
  }
  std::map<std::uint32_t, int> area;
};

TEST(FormPaintReaching, LeavesOutWhatDoesNotMeetTheClientAndPaintsTheBackgroundThere) {
  HeadlessBackend backend;
  Runtime runtime{backend, "/nowhere"};
  ReachForm form{runtime};
  Place(form.a, {80, -60, 40, 220}, true);  // reaches in
  Place(form.b, {200, 0, 40, 100}, true);   // parked beside
  form.Show();
  WindowHost& host = form;
  const PixelRect logical{-100, -60, 400, 220};
  constexpr std::uint32_t kGreen = 0x00FF00, kBlue = 0x0000FF, kBack = 0x800000;

  AreaCounter reaching;
  host.paint_reaching(reaching, logical, kClient);
  EXPECT_EQ(reaching.area,
            (std::map<std::uint32_t, int>{{kGreen, 40 * 220}, {kBack, 400 * 220 - 40 * 220}}));

  // Painting as usual shows the parked box too.
  AreaCounter plain;
  host.paint(plain, logical);
  EXPECT_EQ(plain.area[kBlue], 40 * 100);
}

}  // namespace
}  // namespace toolkit
