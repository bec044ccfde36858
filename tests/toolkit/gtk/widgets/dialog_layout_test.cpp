/*
 * Measures dialogs shown at 96 and at 192 dpi and fails when something a person would see is cut
 * off, misplaced or not drawn. Geometry comes from GTK's allocations, brought into client
 * coordinates and compared with the rectangles of the form's controls; paint is judged by counting
 * pixels in a screenshot. The shared helpers skip hidden controls, so they can run over a dialog's
 * whole control list, but the dialog has to be on the screen first, because its widgets have no
 * final place before that.
 */
#include "toolkit/gtk/shown_dialog.h"

#include <gtest/gtest.h>

#include <array>

#include "toolkit/common_dialogs/color_dialog.h"
#include "toolkit/common_dialogs/font_dialog.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>

#include "e2e/harness/rgb_image.h"
#include "e2e/harness/x_observer.h"
#include "toolkit/system_colors.h"

namespace toolkit {
// Lets a failed comparison print a rectangle readably, such as 8,16 120x24. It has to be in
// toolkit, since the test library finds it through the namespace of its argument.
inline std::ostream& operator<<(std::ostream& os, const PixelRect& r) {
  return os << r.x << "," << r.y << " " << r.width << "x" << r.height;
}
}  // namespace toolkit

namespace {

using gtk_test::SampleDialog;
using gtk_test::ShownDialog;
using toolkit::ControlKind;
using toolkit::PixelRect;
using toolkit::WidgetControl;

bool Meet(const PixelRect& a, const PixelRect& b) { return !Intersect(a, b).empty(); }
bool Within(const PixelRect& inner, const PixelRect& outer) {
  return Intersect(inner, outer) == inner;
}

// Whether `c` lies in `frame`, directly or deeper.
bool LiesIn(const WidgetControl& c, const WidgetControl& frame) {
  // Starts at the container of c, so a frame does not lie in itself, and climbs until a container
  // has none of its own.
  for (const toolkit::Frame* f = c.Container(); f; f = f->Container())
    if (f == &frame) return true;
  return false;
}

e2e::Rgb RgbOf(toolkit::Color c) {
  // A Color has red in its lowest byte, so 0x000000C0 comes out as {0xC0, 0, 0}.
  return {static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>((c >> 8) & 0xFF),
          static_cast<std::uint8_t>((c >> 16) & 0xFF)};
}

bool Near(e2e::Rgb a, e2e::Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

// The cell view inside a drop-down list or one of its entries: the text.
GtkWidget* FindCellView(GtkWidget* w) {
  if (GTK_IS_CELL_VIEW(w)) return w;
  GtkWidget* found = nullptr;
  // forall also visits internal children, which foreach would leave out. It cannot be stopped
  // early, so the callback does nothing more once a view is found.
  if (GTK_IS_CONTAINER(w))
    gtk_container_forall(
        GTK_CONTAINER(w),
        [](GtkWidget* child, gpointer data) {
          auto** f = static_cast<GtkWidget**>(data);
          if (!*f) *f = FindCellView(child);
        },
        &found);
  return found;
}

// Whether the widget has room for all it would like to show.
::testing::AssertionResult FitsWhole(GtkWidget* w) {
  GtkRequisition natural;
  // Asks for the natural size and not the minimum: a text that may be shortened with an ellipsis
  // has a small minimum and would pass while cut.
  gtk_widget_get_preferred_size(w, nullptr, &natural);
  GtkAllocation a;
  gtk_widget_get_allocation(w, &a);
  if (natural.width <= a.width && natural.height <= a.height) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "wants " << natural.width << "x" << natural.height
                                       << ", has " << a.width << "x" << a.height;
}

::testing::AssertionResult SameFont(GtkWidget* a, GtkWidget* b) {
  auto font = [](GtkWidget* w) {
    PangoFontDescription* f = nullptr;
    // The style context hands out a copy of the font, which has to be freed by whoever asked for
    // it.
    gtk_style_context_get(gtk_widget_get_style_context(w), gtk_widget_get_state_flags(w), "font",
                          &f, nullptr);
    return f;
  };
  PangoFontDescription* fa = font(a);
  PangoFontDescription* fb = font(b);
  const bool same = pango_font_description_equal(fa, fb);
  char* sa = pango_font_description_to_string(fa);
  char* sb = pango_font_description_to_string(fb);
  ::testing::AssertionResult result =
      same ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << sa << " and " << sb;
  // The result has its own copy of the message, so the strings can go. The << above binds tighter
  // than the conditional, so the fonts are named on failure only.
  g_free(sa);
  g_free(sb);
  pango_font_description_free(fa);
  pango_font_description_free(fb);
  return result;
}

// The dialog shown at 96 and at 192 dpi: what a person sees of it.
class DialogLayoutTest : public ::testing::TestWithParam<double> {
 protected:
  void SetUp() override { shown_ = std::make_unique<ShownDialog>(GetParam()); }
  void TearDown() override { shown_.reset(); }

  SampleDialog& dialog() { return shown_->dialog(); }

  // The GtkLabel that shows a control's caption; null for a control without one.
  GtkLabel* caption_label(const WidgetControl& c) {
    GtkWidget* w = shown_->widget(c);
    // Buttons, options and check boxes hold the caption as their child, a frame has it as its
    // label widget, and a Label control is itself a GtkLabel. A new kind with a caption needs a
    // case here, or expect_captions_whole() stops at its assertion.
    switch (c.kind()) {
      case ControlKind::Frame:
        return GTK_LABEL(gtk_frame_get_label_widget(GTK_FRAME(w)));
      case ControlKind::CommandButton:
      case ControlKind::OptionButton:
      case ControlKind::CheckBox:
        return GTK_LABEL(gtk_bin_get_child(GTK_BIN(w)));
      case ControlKind::Label:
        return GTK_LABEL(w);
      default:
        return nullptr;
    }
  }

  // Where a label's text is laid out, in the client area.
  PixelRect text_rect(GtkLabel* label) {
    int x = 0, y = 0;
    gtk_label_get_layout_offsets(label, &x, &y);
    GtkAllocation a;
    gtk_widget_get_allocation(GTK_WIDGET(label), &a);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(gtk_label_get_layout(label), nullptr, &logical);
    const PixelRect at = shown_->in_window(GTK_WIDGET(label));
    // The layout offsets and the allocation share one origin, so their difference is where the
    // text starts inside the label; the label's place in the window is then added.
    return {at.x + x - a.x + logical.x, at.y + y - a.y + logical.y, logical.width, logical.height};
  }

  // The client area as it is on the screen, in client coordinates.
  e2e::RgbImage screenshot(const std::string& name) { return screenshot(name, shown_->client()); }
  // A part of the screen, saved under the build folder for a person to look at.
  e2e::RgbImage screenshot(const std::string& name, const e2e::Rect& area) {
    shown_->settle();
    e2e::RgbImage shot = shown_->observer().screenshot(area);
    // Without the variable the picture is just returned. With it, the file name keeps the runs
    // apart, so that one does not overwrite another: hidden_96dpi.png, or hidden_96dpi_wm.png
    // under a window manager.
    if (const char* dir = std::getenv("SORAZUMI_BUILD_DIR")) {
      const std::filesystem::path folder = std::filesystem::path(dir) / "screenshots";
      std::filesystem::create_directories(folder);
      e2e::SavePng(shot, folder / (name + "_" + std::to_string(static_cast<int>(GetParam())) +
                                   "dpi" + (gtk_test::WithWindowManager() ? "_wm" : "") + ".png"));
    }
    return shot;
  }

  // Each widget lies exactly at its control's rectangle.
  void expect_at_rectangles(const std::vector<WidgetControl*>& controls) {
    for (WidgetControl* c : controls) {
      if (!c->shown()) continue;
      GtkWidget* w = shown_->widget(*c);
      // A fatal assertion leaves this helper but not the test that called it, which goes on with
      // its next line.
      ASSERT_NE(w, nullptr) << c->Name();
      EXPECT_TRUE(gtk_widget_get_mapped(w)) << c->Name();
      EXPECT_EQ(shown_->in_window(w), SampleDialog::window_rect(*c)) << c->Name();
    }
  }

  // Each caption fits its label, lies inside its control and clear of the
  // other controls (those it lies in aside).
  void expect_captions_whole(const std::vector<WidgetControl*>& controls) {
    std::vector<WidgetControl*> shown;
    for (WidgetControl* c : controls)
      if (c->shown()) shown.push_back(c);
    for (WidgetControl* c : shown) {
      const bool captioned =
          c->kind() != ControlKind::ListBox && c->kind() != ControlKind::TextBox &&
          c->kind() != ControlKind::HScrollBar && c->kind() != ControlKind::ComboBox;
      GtkLabel* label = caption_label(*c);
      ASSERT_EQ(label != nullptr, captioned) << c->Name();
      // A face without a caption (a colour swatch) has nothing to cut.
      if (!label || !*gtk_label_get_text(label)) continue;
      const std::string name = c->Name() + " \"" + gtk_label_get_text(label) + "\"";
      GtkAllocation a;
      gtk_widget_get_allocation(GTK_WIDGET(label), &a);
      int width = 0, height = 0;
      gtk_widget_get_preferred_width(GTK_WIDGET(label), nullptr, &width);
      // The height is asked for the width the label really has, since a wrapped caption grows
      // taller as it gets narrower.
      gtk_widget_get_preferred_height_for_width(GTK_WIDGET(label), a.width, nullptr, &height);
      EXPECT_LE(width, a.width) << name;
      EXPECT_LE(height, a.height) << name;
      const PixelRect text = text_rect(label);
      EXPECT_TRUE(Within(text, SampleDialog::window_rect(*c))) << name << " at " << text;
      for (WidgetControl* other : shown) {
        // A control is meant to overlap the frames that hold it. The other way round is still
        // checked: a frame's caption must not run into the controls inside it.
        if (other == c || LiesIn(*c, *other)) continue;
        EXPECT_FALSE(Meet(text, SampleDialog::window_rect(*other)))
            << name << " at " << text << " runs into " << other->Name();
      }
    }
  }

  std::unique_ptr<ShownDialog> shown_;
};

TEST_P(DialogLayoutTest, EveryWidgetLiesExactlyAtItsControlsRectangle) {
  // The backend has heard of the resolution: pixels are the screen's.
  const e2e::Rect client = shown_->client();
  // Form sizes are in 1440ths of an inch: a width of 7200 is 480 pixels at 96 dpi and 960 at 192.
  // Adding 0.5 before the cast rounds to the nearest pixel.
  EXPECT_EQ(client.width, static_cast<int>(dialog().Width() * GetParam() / 1440 + 0.5));
  EXPECT_EQ(client.height, static_cast<int>(dialog().Height() * GetParam() / 1440 + 0.5));
  expect_at_rectangles(dialog().controls());
}

TEST_P(DialogLayoutTest, HiddenFramesShowNeitherThemselvesNorTheirControls) {
  const PixelRect where = SampleDialog::window_rect(dialog().hidden);
  auto region_of = [&](const e2e::RgbImage& shot) {
    e2e::RgbImage part{where.width, where.height, {}};
    for (int y = where.y; y < where.y + where.height; ++y)
      for (int x = where.x; x < where.x + where.width; ++x) part.pixels.push_back(shot.at(x, y));
    return part;
  };
  const e2e::Rgb back = RgbOf(*dialog().runtime().backend().system_color(toolkit::kColorBtnFace));
  for (WidgetControl* c : {static_cast<WidgetControl*>(&dialog().hidden),
                           static_cast<WidgetControl*>(&dialog().hidden_button)})
    EXPECT_FALSE(gtk_widget_get_mapped(shown_->widget(*c))) << c->Name();
  // A single pixel unlike the button face colour fails this, so the place of the hidden frame has
  // to look like bare form.
  EXPECT_EQ(region_of(screenshot("hidden")).count_unlike(back), 0u);

  dialog().hidden.Visible(true);
  // The wait is for the button inside, which shows that the frame brought its controls along with
  // it.
  ASSERT_TRUE(shown_->pump_until(
      [&] { return gtk_widget_get_mapped(shown_->widget(dialog().hidden_button)); }));
  EXPECT_GT(region_of(screenshot("shown")).count_unlike(back), 0u);
}

TEST_P(DialogLayoutTest, CaptionsShowWholeAndClearOfOtherControls) {
  expect_captions_whole(dialog().controls());
}

// Repainting the whole form goes through GTK, under the widgets: every
// caption is still drawn after it, on the form's new colour.
TEST_P(DialogLayoutTest, CaptionsAreDrawnOverTheRepaintedForm) {
  const toolkit::Color back = 0x00D8E8F0;
  for (const char* w : {"空澄", "テロップ", "サイケデリック", "goo", "縦書きの言葉", "風"})
    dialog().words.AddItem(w);
  dialog().words.Selected(1, true);
  dialog().word.Text("縦書き");
  dialog().BackColor(back);
  dialog().Refresh();
  const e2e::RgbImage shot = screenshot("dialog");
  // Tolerance 0: a corner of the bare form must have precisely the new colour, which proves that
  // the repaint reached the screen before the captions are looked for.
  EXPECT_TRUE(Near(shot.at(2, 2), RgbOf(back), 0));
  const e2e::Rgb text = RgbOf(*dialog().runtime().backend().system_color(toolkit::kColorBtnText));
  for (WidgetControl* c : dialog().controls()) {
    GtkLabel* label = c->shown() ? caption_label(*c) : nullptr;
    if (!label) continue;
    const PixelRect r = text_rect(label);
    // Counts pixels within 48 of the text colour in each channel, which allows for the softened
    // edges of glyphs. The limit grows with the resolution: a text 30 pixels high needs more than
    // 30 of them.
    int ink = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
      for (int x = r.x; x < r.x + r.width; ++x) ink += Near(shot.at(x, y), text, 48);
    // A few strokes' worth at least: the glyphs are there, not a blank.
    EXPECT_GT(ink, r.height) << c->Name();
  }
}

TEST_P(DialogLayoutTest, ALabelShowsItsOwnFontAndColourWhole) {
  toolkit::Label& label = dialog().shorter;
  label.FontSize(12);
  label.FontBold(true);
  label.FontItalic(true);
  label.FontUnderline(true);
  label.ForeColor(0x000000C0);
  dialog().Refresh();
  shown_->settle();
  GtkWidget* w = shown_->widget(label);
  // The form sized it by its own measure of the caption; GTK's fits in it.
  EXPECT_EQ(shown_->in_window(w), SampleDialog::window_rect(label));
  int width = 0, height = 0;
  gtk_widget_get_preferred_width(w, nullptr, &width);
  gtk_widget_get_preferred_height(w, nullptr, &height);
  EXPECT_LE(width, gtk_widget_get_allocated_width(w));
  EXPECT_LE(height, gtk_widget_get_allocated_height(w));

  const e2e::RgbImage shot = screenshot("label");
  const PixelRect r = SampleDialog::window_rect(label);
  // Black text would be 0xC0 away in the red channel, far beyond the tolerance of 40, so a label
  // drawn in black instead of its own colour counts nothing.
  int red = 0;
  for (int y = r.y; y < r.y + r.height; ++y)
    for (int x = r.x; x < r.x + r.width; ++x) red += Near(shot.at(x, y), {0xC0, 0, 0}, 40);
  EXPECT_GT(red, r.width) << "strokes in the label's colour, the underline's at least";
}

TEST_P(DialogLayoutTest, ScreenReadersHearCaptionsOrAccessibleNames) {
  struct Case {
    WidgetControl* control;
    std::string name;
  };
  SampleDialog& d = dialog();
  // The list, the text box, the scroll bar and the drop-down list have no caption to read out, so
  // their names must come from elsewhere. The last two cases belong to the choice dialog, which
  // this test never shows.
  const Case cases[] = {
      {&d.sorazumi, "Sorazumi"},
      {&d.words, "言葉の一覧"},
      {&d.word, "言葉"},
      {&d.add, "追加"},
      {&d.add_newline, "改行追加（→）"},
      {&d.seconds, "表示する秒数"},
      {&d.shorter, "短い"},
      {&d.telop, "テロップ"},
      {&d.ok, "設定"},
      {&shown_->choice().underline, "下線（アンダーライン）"},
      {&shown_->choice().size, "文字の大きさ"},
  };
  for (const Case& c : cases) {
    // A drop-down list is one object to a screen reader, its button inside no other.
    GtkWidget* w = c.control->kind() == ControlKind::ComboBox ? shown_->widget(*c.control)
                                                              : shown_->focus_widget(*c.control);
    AtkObject* accessible = gtk_widget_get_accessible(w);
    EXPECT_EQ(atk_object_get_name(accessible), c.name) << c.control->Name();
  }
}

// The dialog of check boxes and a drop-down list, and the list open.
TEST_P(DialogLayoutTest, TheChoiceDialogShowsItsControlsWhole) {
  gtk_test::ChoiceDialog& d = shown_->choice();
  // Entry and text are set before the dialog is shown, so the widgets have to come up with state
  // the form already had.
  d.size.ListIndex(3);
  d.sample.Text("縦書きの見本");
  shown_->show(d);
  expect_at_rectangles(d.controls());
  expect_captions_whole(d.controls());
  screenshot("choice", shown_->client(d));

  // The list's entry shows whole in the closed box.
  GtkWidget* shown_entry = FindCellView(shown_->widget(d.size));
  ASSERT_NE(shown_entry, nullptr);
  EXPECT_TRUE(FitsWhole(shown_entry));

  shown_->click(d.size);
  // The pop-up is a menu attached to the combo box. GTK owns the list of attached menus, so it is
  // not freed here. The menu has to be mapped before its entries have sizes worth checking.
  GtkWidget* menu = nullptr;
  ASSERT_TRUE(shown_->pump_until([&] {
    GList* menus = gtk_menu_get_for_attach_widget(shown_->widget(d.size));
    menu = menus ? GTK_WIDGET(menus->data) : nullptr;
    return menu && gtk_widget_get_mapped(menu);
  }));
  shown_->settle();
  // Its entries, each whole, one under the other, in the box's font.
  GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
  ASSERT_EQ(g_list_length(items), gtk_test::ChoiceDialog::Sizes().size());
  int bottom = 0;
  for (GList* i = items; i; i = i->next) {
    GtkWidget* entry = FindCellView(GTK_WIDGET(i->data));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(FitsWhole(entry));
    EXPECT_TRUE(SameFont(entry, shown_entry));
    GtkAllocation a;
    gtk_widget_get_allocation(GTK_WIDGET(i->data), &a);
    // bottom is the lower edge of the entry before, so an entry that starts above it would overlap
    // that one.
    EXPECT_GE(a.y, bottom);
    bottom = a.y + a.height;
  }
  // The list belongs to the caller, but the items in it belong to the menu.
  g_list_free(items);
  GdkWindow* popup = gtk_widget_get_window(gtk_widget_get_toplevel(menu));
  int x = 0, y = 0;
  gdk_window_get_origin(popup, &x, &y);
  const e2e::Rect client = shown_->client(d);
  // The pop-up is a window of its own and may reach beyond the dialog, so the picture takes the
  // smallest rectangle that holds both. With the dialog at x 100 and 300 wide, and the pop-up at
  // 90 and 80 wide, it runs from 90 to 400.
  const int left = std::min(x, client.x), top = std::min(y, client.y);
  screenshot("choice_open",
             {left, top, std::max(x + gdk_window_get_width(popup), client.x + client.width) - left,
              std::max(y + gdk_window_get_height(popup), client.y + client.height) - top});
}

TEST_P(DialogLayoutTest, TheFontAndColourDialogsShowTheirControlsWhole) {
  toolkit::FontDialog font(shown_->runtime(),
                           {.effects = true, .limit_size = true, .size_min = 8, .size_max = 72},
                           {.face = "@ＭＳ Ｐ明朝", .size = 36, .color = 0xFFFFFF});
  shown_->show(font);
  expect_at_rectangles(font.widgets());
  expect_captions_whole(font.widgets());
  screenshot("font_dialog", shown_->client(font));
  font.Hide();

  std::array<toolkit::Color, 16> own{};
  // Sixteen different colours: red and green stay at 255 while blue goes from 15 in steps of 16 up
  // to 255, so the first is 0x0FFFFF and the last 0xFFFFFF.
  for (int i = 0; i < 16; ++i) own[i] = 0x0000FFFF + (16 * i + 15) * 0x10000;
  toolkit::ColorDialog colour(shown_->runtime(), {.full_open = true}, 0x8080FF, own);
  shown_->show(colour);
  expect_at_rectangles(colour.widgets());
  expect_captions_whole(colour.widgets());
  screenshot("colour_dialog", shown_->client(colour));
}

// Runs the tests above once for each resolution, with 96dpi or 192dpi in their names. The cast to
// int matters: a test name may not contain the decimal point that printing a double would bring
// in.
INSTANTIATE_TEST_SUITE_P(Resolutions, DialogLayoutTest, ::testing::Values(96.0, 192.0),
                         [](const auto& info) {
                           return std::to_string(static_cast<int>(info.param)) + "dpi";
                         });

}  // namespace
