// The colour dialog through its record, and the colour arithmetic it shows.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "support/dialog_script.h"
#include "toolkit/common_dialogs/choose_font.h"
#include "toolkit/common_dialogs/color_space.h"
#include "toolkit/common_dialogs/standard_colors.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/runtime.h"

namespace toolkit {
namespace {

using testing_support::DialogScript;
using testing_support::ScriptModals;

// Plays the program that calls the dialog. The record holds only an address for the user's sixteen
// colours; the colours themselves lie in the runtime's global memory, 64 bytes for 16 values of 4
// bytes. A test changes the record where needed, passes run() a script that acts as the user, and
// then looks at the result, the record and that memory.
class ChooseColorTest : public ::testing::Test {
 protected:
  ChooseColorTest() {
    handle_ = runtime.global_memory().GlobalAlloc(GlobalMemory::GMEM_ZEROINIT, 64);
    record.lStructSize = sizeof(CHOOSECOLORA);
    record.lpCustColors = runtime.global_memory().GlobalLock(handle_);
    // Start on the colour in rgbResult, with the defining part already open.
    record.Flags = CC_RGBINIT | CC_FULLOPEN;
    std::array<Color, 16> given{};
    // Sixteen different colours, so that a mixed-up place shows: red and green stay at 255 while
    // blue rises from 15 in steps of 16. The first is 0x0FFFFF and the last 0xFFFFFF.
    for (int i = 0; i < 16; ++i) given[i] = 0x0000FFFF + (16 * i + 15) * 0x10000;
    put_custom(given);
  }

  // lpCustColors is an address within the runtime's global memory and not a C++ pointer, so the
  // bytes are reached through at().
  void put_custom(const std::array<Color, 16>& c) {
    std::memcpy(runtime.global_memory().at(record.lpCustColors, 64).data(), c.data(), 64);
  }
  std::array<Color, 16> custom() {
    std::array<Color, 16> c{};
    std::memcpy(c.data(), runtime.global_memory().at(record.lpCustColors, 64).data(), 64);
    return c;
  }
  // The script has to be installed before the call, because it runs while ChooseColorA has its
  // dialog open. The result is 1 after OK, and 0 after Cancel or when no dialog is shown.
  int run(const std::function<void(DialogScript&)>& script) {
    ScriptModals(backend, script);
    return ChooseColorA(runtime, record);
  }

  HeadlessBackend backend;
  Runtime runtime{backend, "/nowhere"};
  CHOOSECOLORA record{};

 private:
  std::uint32_t handle_ = 0;
};

TEST_F(ChooseColorTest, OffersTheBasicColoursAndTheGivenOnesAndStartsOnTheRecordsColour) {
  record.rgbResult = 0x00402010;  // red 16, green 32, blue 64
  // Copied before the dialog runs, to compare with the memory afterwards.
  const auto given = custom();
  const int result = run([&](DialogScript& s) {
    EXPECT_EQ(s.window().title, "色の設定");
    for (int i = 0; i < 48; ++i)
      EXPECT_EQ(s["basic" + std::to_string(i)].face_color, ToPixel(kBasicColors[i])) << i;
    for (int i = 0; i < 16; ++i)
      EXPECT_EQ(s["custom" + std::to_string(i)].face_color, ToPixel(given[i])) << i;
    EXPECT_EQ(s["txtRed"].text, "16");
    EXPECT_EQ(s["txtGreen"].text, "32");
    EXPECT_EQ(s["txtBlue"].text, "64");
    // Opened in full: the defining part in sight, its button done with.
    EXPECT_EQ(s.window().geometry.width, 470);
    EXPECT_FALSE(s["cmdDefine"].enabled);
    s.press("cmdOK");
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(record.rgbResult, 0x00402010u);
  EXPECT_EQ(custom(), given);
}

TEST_F(ChooseColorTest, ABasicColourChosenIsGivenBack) {
  EXPECT_EQ(run([](DialogScript& s) {
              s.press("basic8");
              s.press("cmdOK");
            }),
            1);
  EXPECT_EQ(record.rgbResult, kBasicColors[8]);
}

TEST_F(ChooseColorTest, AColourDefinedAndAddedGoesIntoTheChosenPlaceOfTheUsersOwn) {
  const auto given = custom();
  const int result = run([&](DialogScript& s) {
    s.press("custom3");
    s.retype("txtRed", "10");
    s.retype("txtGreen", "20");
    s.retype("txtBlue", "30");
    // The luminance box must already follow the three numbers typed. Red 10, green 20 and blue 30
    // are 0x0A, 0x14 and 0x1E, and with red in the low byte they make 0x1E140A.
    EXPECT_EQ(s["txtLum"].text, std::to_string(ToHls(0x1E140A).luminance));
    s.press("cmdAdd");
    EXPECT_EQ(s["custom3"].face_color, ToPixel(0x1E140A));
    // The next place is chosen for the next colour.
    s.press("basic0");
    // Choosing a basic colour changes the current colour but not the place for adding, which moved
    // from custom3 to custom4 after the first addition.
    s.press("cmdAdd");
    s.press("cmdOK");
  });
  EXPECT_EQ(result, 1);
  // The colour given back is the current one, here the basic colour pressed last, and not the one
  // defined earlier.
  EXPECT_EQ(record.rgbResult, kBasicColors[0]);
  auto expected = given;
  expected[3] = 0x1E140A;
  expected[4] = kBasicColors[0];
  EXPECT_EQ(custom(), expected);
}

TEST_F(ChooseColorTest, CancelLeavesTheColoursAsTheyWereGiven) {
  const auto given = custom();
  record.rgbResult = 0x123456;
  EXPECT_EQ(run([](DialogScript& s) {
              s.press("basic0");
              // The addition may change the dialog's own places, but it must not reach the
              // caller's memory unless OK is pressed.
              s.press("cmdAdd");
              s.press("cmdCancel");
            }),
            0);
  EXPECT_EQ(custom(), given);
  EXPECT_EQ(record.rgbResult, 0x123456u);
}

TEST_F(ChooseColorTest, WithoutFullOpenTheDefiningPartOpensOnDemand) {
  // Drops CC_FULLOPEN, which the fixture sets.
  record.Flags = CC_RGBINIT;
  run([](DialogScript& s) {
    EXPECT_EQ(s.window().geometry.width, 224);
    EXPECT_TRUE(s["cmdDefine"].enabled);
    s.press("cmdDefine");
    EXPECT_EQ(s.window().geometry.width, 470);
    s.press("cmdCancel");
  });
}

TEST_F(ChooseColorTest, TheSpectrumTakesHueAndSaturationFromWhereItIsClicked) {
  run([&](DialogScript& s) {
    // Top left: red at full saturation, luminance kept.
    s.retype("txtLum", "120");
    // The spectrum's top-left pixel, at 232, 8 in the dialog.
    backend.post([&] {
      // The half steps aim at the middle of the pixel.
      s.window().host.mouse_down(kLeftButton, 0, 232.5, 8.5);
      s.window().host.mouse_up(kLeftButton, 0, 232.5, 8.5);
    });
    // Carries out the posted click, so it has to come before the boxes are read.
    backend.pump();
    // The left edge is hue 0 and the top edge is full saturation, 240. With the luminance kept at
    // 120 this is pure red, hence 255 in the red box.
    EXPECT_EQ(s["txtHue"].text, "0");
    EXPECT_EQ(s["txtSat"].text, "240");
    EXPECT_EQ(s["txtRed"].text, "255");
    s.press("cmdCancel");
  });
}

struct ScaleCase {
  const char* name;
  double dpi;
};

class ColorFieldScaleTest : public ::testing::TestWithParam<ScaleCase> {};

// The box of pixels around (x, y) that differ from the background, as far as
// the row and the column through that point reach.
PixelRect FieldAround(const Image& shot, int x, int y, Color background) {
  int left = x, right = x, top = y, bottom = y;
  while (left > 0 && shot.pixel(left - 1, y) != background) --left;
  while (right + 1 < shot.width() && shot.pixel(right + 1, y) != background) ++right;
  while (top > 0 && shot.pixel(x, top - 1) != background) --top;
  while (bottom + 1 < shot.height() && shot.pixel(x, bottom + 1) != background) ++bottom;
  return {left, top, right - left + 1, bottom - top + 1};
}

// At every resolution the spectrum and the luminance bar are painted over
// their whole size, and a click anywhere on them picks the colour painted
// under the pointer.
TEST_P(ColorFieldScaleTest, AClickPicksTheColourPaintedUnderIt) {
  const double dpi = GetParam().dpi;
  HeadlessBackend backend(ScreenMetrics{.dpi_x = dpi, .dpi_y = dpi});
  Runtime runtime{backend, "/nowhere"};
  const std::uint32_t handle = runtime.global_memory().GlobalAlloc(GlobalMemory::GMEM_ZEROINIT, 64);
  CHOOSECOLORA record{};
  record.lStructSize = sizeof(CHOOSECOLORA);
  record.lpCustColors = runtime.global_memory().GlobalLock(handle);
  record.Flags = CC_RGBINIT | CC_FULLOPEN;
  record.rgbResult = 0x000000FF;  // red: hue 0, saturation 240, luminance 120
  // Where on each field, as a share of its width and height.
  const struct {
    double x, y;
  } points[] = {{0, 0}, {0.5, 0.5}, {0.999, 0.999}, {0.25, 0.8}, {0.9, 0.1}, {0.6, 0.999}};
  ScriptModals(backend, [&](DialogScript& s) {
    HeadlessWindow& window = s.window();
    const auto chosen = [&] {
      return static_cast<Color>(std::stoi(s["txtRed"].text) | std::stoi(s["txtGreen"].text) << 8 |
                                std::stoi(s["txtBlue"].text) << 16);
    };
    const auto click = [&](int x, int y) {
      backend.post([&] {
        window.host.mouse_down(kLeftButton, 0, x + 0.5, y + 0.5);
        window.host.mouse_up(kLeftButton, 0, x + 0.5, y + 0.5);
      });
      backend.pump();
    };
    // Both fields as the dialog shows them: the spectrum 179 pixels square at
    // 96 dpi, at (232, 8); the bar beside it, its colour in its left 12 of 22.
    const double scale = dpi / 96;
    const auto at = [&](double v) { return static_cast<int>(v * scale); };
    const Image first = window.snapshot();
    const Color background = first.pixel(at(228), at(100));
    const PixelRect spectrum = FieldAround(first, at(232 + 90), at(8 + 90), background);
    const PixelRect bar = FieldAround(first, at(418 + 5), at(8 + 90), background);
    // Painted whole: as large as the design scaled, give or take its rounding.
    EXPECT_NEAR(spectrum.width, 179 * scale, 1 + scale);
    EXPECT_NEAR(spectrum.height, 179 * scale, 1 + scale);
    EXPECT_NEAR(bar.height, 179 * scale, 1 + scale);
    for (const auto& p : points) {
      const int x = spectrum.x + static_cast<int>(p.x * spectrum.width);
      const int y = spectrum.y + static_cast<int>(p.y * spectrum.height);
      s.retype("txtLum", "120");  // the luminance the spectrum is painted at
      const Color painted = window.snapshot().pixel(x, y);
      click(x, y);
      EXPECT_EQ(chosen(), painted) << "spectrum at " << p.x << ", " << p.y;
    }
    // The bar paints the chosen hue and saturation at every luminance.
    for (const auto& p : points) {
      const int x = bar.x + static_cast<int>(p.x * bar.width / 4);
      const int y = bar.y + static_cast<int>(p.y * bar.height);
      const Color painted = window.snapshot().pixel(x, y);
      click(x, y);
      EXPECT_EQ(chosen(), painted) << "bar at " << p.y;
    }
    // Its bottom is black and its top white, whatever its height.
    EXPECT_EQ(window.snapshot().pixel(bar.x + 1, bar.y + bar.height - 1), 0x000000u);
    EXPECT_EQ(window.snapshot().pixel(bar.x + 1, bar.y), 0xFFFFFFu);
    s.press("cmdCancel");
  });
  EXPECT_EQ(ChooseColorA(runtime, record), 0);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, ColorFieldScaleTest,
                         ::testing::Values(ScaleCase{"At96", 96}, ScaleCase{"At120", 120},
                                           ScaleCase{"At144", 144}, ScaleCase{"At192", 192},
                                           ScaleCase{"At288", 288}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChooseColorTest, ARecordItCannotUseShowsNothing) {
  // Not the size of CHOOSECOLORA, so the record must be refused before a dialog opens; the script,
  // which would set shown, never runs.
  record.lStructSize = 40;
  bool shown = false;
  EXPECT_EQ(run([&](DialogScript&) { shown = true; }), 0);
  EXPECT_FALSE(shown);
}

struct HlsCase {
  Color rgb;
  // In the order hue, luminance, saturation, as white with {160, 240, 0} shows.
  Hls hls;
};

// The scale runs to 240, with red at hue 0, green at 80 and blue at 160. Greys have no hue of
// their own and are given 160. For 0x8080FF, red is 255 and the other two are 128, so the
// luminance is (255 + 128) * 240 / 510, about 180.
TEST(ColorSpace, ConvertsBothWaysOnTheDialogsScale) {
  const HlsCase cases[] = {
      {0x0000FF, {0, 120, 240}},  {0x00FF00, {80, 120, 240}}, {0xFF0000, {160, 120, 240}},
      {0xFFFFFF, {160, 240, 0}},  {0x000000, {160, 0, 0}},    {0x7F7F7F, {160, 120, 0}},
      {0x00FFFF, {40, 120, 240}}, {0x8080FF, {0, 180, 240}},
  };
  for (const HlsCase& c : cases) {
    EXPECT_EQ(ToHls(c.rgb), c.hls) << std::hex << c.rgb;
    EXPECT_EQ(FromHls(c.hls), c.rgb) << std::hex << c.rgb;
  }
  // Every colour comes back within a step of itself.
  for (Color c = 0; c < 0x1000000; c += 0x010307 * 37) {
    // Luminance and saturation have fewer steps than the 256 values of a channel, so the way back
    // can miss a little; up to 3 is allowed in each of red, green and blue.
    const Color back = FromHls(ToHls(c));
    for (int shift : {0, 8, 16})
      EXPECT_NEAR(static_cast<int>((back >> shift) & 0xFF), static_cast<int>((c >> shift) & 0xFF),
                  3)
          << std::hex << c;
  }
}

}  // namespace
}  // namespace toolkit
