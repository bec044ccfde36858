#include "toolkit/form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/controls/label.h"
#include "toolkit/controls/picture_box.h"
#include "toolkit/controls/timer.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/runtime.h"

namespace toolkit {
namespace {

// A form that records its load step and its input.
class ProbeForm : public Form {
 public:
  explicit ProbeForm(Runtime& rt)
      : Form(rt, {.geometry = {0, 0, 3000, 3000},
                  .Caption = "probe",
                  .BackColor = 0x000080,
                  .style = WindowStyle::Borderless}) {
    box.Click = [this] { events.push_back("box click"); };
    box.KeyDown = [this](int key, int) { events.push_back("box key " + std::to_string(key)); };
  }

  PictureBox box{*this, "box", {.geometry = {150, 150, 300, 300}, .BackColor = 0x00FF00}};
  Label label{*this, "label", {.Visible = false, .AutoSize = true, .Caption = "x"}};
  int loads = 0;
  float left_seen_in_load = -1;
  std::vector<std::string> events;

 protected:
  void Form_Load() override {
    ++loads;
    // Touching the form and its controls inside the load step does not load again.
    left_seen_in_load = Left();
    box.Width(600);
    events.push_back("load");
  }
  void Form_KeyDown(int key, int) override { events.push_back("form key " + std::to_string(key)); }
  void Form_MouseMove(int button, int, float x, float y) override {
    events.push_back("form move " + std::to_string(button) + " " + std::to_string(int(x)) + "," +
                     std::to_string(int(y)));
  }
};

class FormTest : public ::testing::Test {
 protected:
  HeadlessBackend backend;
  Runtime runtime{backend, "/nowhere"};
  ProbeForm form{runtime};
};

TEST_F(FormTest, LoadsOnceAtTheFirstTouchOfTheFormOrAControl) {
  EXPECT_EQ(form.loads, 0);
  EXPECT_TRUE(backend.windows().empty());
  // The first touch is a control's setter: the load runs before the value lands.
  form.box.Left(900);
  EXPECT_EQ(form.loads, 1);
  EXPECT_EQ(form.box.Left(), 900);
  EXPECT_EQ(form.box.Width(), 600);  // set by the load step
  form.Caption("again");
  form.label.Caption("y");
  EXPECT_EQ(form.loads, 1);
  EXPECT_EQ(form.left_seen_in_load, 0);
  // Loading does not show the window.
  ASSERT_EQ(backend.windows().size(), 1u);
  EXPECT_FALSE(backend.windows()[0]->ever_visible);
}

TEST_F(FormTest, AGetterIsATouchToo) {
  (void)form.label.Caption();
  EXPECT_EQ(form.loads, 1);
}

TEST_F(FormTest, GeometryInTwipsBecomesPixels) {
  form.Left(1500);
  form.Top(30);
  form.Width(14400);
  form.Height(7200);
  EXPECT_EQ(backend.windows()[0]->geometry, (PixelRect{100, 2, 960, 480}));
}

TEST_F(FormTest, InputGoesToTheControlUnderThePointerOrWithTheFocus) {
  form.Show();
  HeadlessWindow& w = *backend.windows()[0];
  // The box covers pixels 10..49 (600 twips wide from the load step) by 10..29.
  backend.post_press(w, 100, 5);
  backend.post_move(w, 1, 20, 20);  // over the box: not the form's
  backend.post_move(w, 1, 100, 5);  // over the form
  backend.post_release(w, 100, 5);
  backend.post_click(w, 15, 15);    // press and release on the box
  backend.post_click(w, 100, 100);  // on the form: no click handler there
  backend.post_key(w, 65);          // no focus: the form
  backend.advance(0);
  form.box.SetFocus();
  backend.post_key(w, 66);
  backend.advance(0);
  EXPECT_EQ(form.events, (std::vector<std::string>{"load", "form move 1 1500,75", "box click",
                                                   "form key 65", "box key 66"}));
}

// What the covers of other monitors hand on is the window's own, wherever the
// pointer is and whichever control has the focus.
TEST_F(FormTest, WindowLevelInputSkipsTheControls) {
  form.Show();
  form.box.SetFocus();
  WindowHost& host = backend.windows()[0]->host;
  host.window_key_down(67, 0);
  for (int button : {1, 2, 4}) host.window_mouse_down(button);
  host.window_mouse_move(1, 0, 20, 20);        // where the box lies on the form
  host.window_mouse_move(2 | 4, 0, -100, 10);  // left of the window, two buttons
  // Only the three buttons of the handlers.
  host.window_mouse_move(8 | 2, 0, -100, 10);
  // A button let go on a cover no longer counts, whatever the server says.
  host.window_mouse_up(2);
  host.window_mouse_move(2 | 1, 0, -100, 10);
  EXPECT_EQ(form.events, (std::vector<std::string>{"load", "form key 67", "form move 1 300,300",
                                                   "form move 6 -1500,150", "form move 2 -1500,150",
                                                   "form move 1 -1500,150"}));
}

// What a window whose base is one colour needs to know: where anything else
// may show, and the colour.
TEST_F(FormTest, ThePaintedBoundsHoldEveryVisiblePaintedControl) {
  form.Show();
  const WindowHost& host = backend.windows()[0]->host;
  const PixelRect all{0, 0, 200, 200};
  EXPECT_EQ(host.back_pixel(), 0x800000u);
  EXPECT_EQ(host.painted_bounds(all), (PixelRect{10, 10, 40, 20}));
  // Only what lies within: a picture kept off the screen takes in nothing.
  EXPECT_EQ(host.painted_bounds({30, 0, 200, 200}), (PixelRect{30, 10, 20, 20}));
  EXPECT_EQ(host.painted_bounds({60, 0, 200, 200}), PixelRect{});
  form.box.Left(1500);
  EXPECT_EQ(host.painted_bounds(all), (PixelRect{100, 10, 40, 20}));
  form.label.Visible(true);  // it measures, and paints nothing
  EXPECT_EQ(host.painted_bounds(all), (PixelRect{100, 10, 40, 20}));
  form.box.Visible(false);
  EXPECT_EQ(host.painted_bounds(all), PixelRect{});
}

TEST_F(FormTest, AClickNeedsPressAndReleaseOnTheSameControl) {
  form.Show();
  HeadlessWindow& w = *backend.windows()[0];
  backend.post([&] {
    w.host.mouse_down(1, 0, 15, 15);
    w.host.mouse_up(1, 0, 100, 100);
  });
  backend.advance(0);
  EXPECT_EQ(form.events, (std::vector<std::string>{"load"}));
}

TEST_F(FormTest, HiddenControlsTakeNoInputAndPaintNothing) {
  form.Show();
  form.box.Visible(false);
  HeadlessWindow& w = *backend.windows()[0];
  backend.post_click(w, 15, 15);
  backend.advance(0);
  EXPECT_EQ(form.events, (std::vector<std::string>{"load"}));
  form.Width(1500);
  form.Height(1500);
  const Image shot = w.snapshot();
  EXPECT_EQ(shot.pixel(15, 15), 0x000080u);
}

TEST_F(FormTest, PaintsBackgroundThenPictureBoxes) {
  form.Width(1500);
  form.Height(1500);
  form.Show();
  const Image shot = backend.windows()[0]->snapshot();
  EXPECT_EQ(shot.pixel(5, 5), 0x000080u);
  EXPECT_EQ(shot.pixel(12, 12), 0x00FF00u);
}

TEST_F(FormTest, MovingAVisibleBoxRepaintsItsOldAndNewPlaceOnly) {
  form.Width(15000);
  form.Height(15000);
  form.Show();
  HeadlessWindow& w = *backend.windows()[0];
  form.show_drawing();
  w.invalidated.clear();
  form.box.Left(1500);
  EXPECT_TRUE(w.invalidated.empty());  // the screen hears of it when the drawing is shown
  form.show_drawing();
  EXPECT_EQ(w.invalidated, (std::vector<PixelRect>{{10, 10, 40, 20}, {100, 10, 40, 20}}));
  w.invalidated.clear();
  form.box.Left(1500);   // no change, no repaint
  form.box.Left(99999);  // beyond the window: only the old place
  form.show_drawing();
  EXPECT_EQ(w.invalidated, (std::vector<PixelRect>{{100, 10, 40, 20}}));
  form.box.Left(1500);
  form.show_drawing();
  w.invalidated.clear();
  // Away and back, and drawn into meanwhile: only what was drawn.
  form.box.Left(500);
  form.box.Left(99999);
  form.box.image_for_drawing().set_pixel(3, 4, 0xFFFFFF);
  form.box.Left(1500);
  form.show_drawing();
  EXPECT_EQ(w.invalidated, (std::vector<PixelRect>{{103, 14, 1, 1}}));
  w.invalidated.clear();
  form.box.Visible(false);
  form.show_drawing();
  EXPECT_EQ(w.invalidated, (std::vector<PixelRect>{{100, 10, 40, 20}}));
}

}  // namespace
}  // namespace toolkit
