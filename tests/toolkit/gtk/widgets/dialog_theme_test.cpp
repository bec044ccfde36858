/*
 * Checks how far the GTK theme's look reaches into dialogs, by measuring widgets' least heights
 * and by reading pixels back from X screenshots. Tests of the sample dialog go through ShownDialog
 * for its widgets, its backend and the observer that takes the screenshots, and call settle first
 * so that pending drawing is done. Colours hold red in the low byte, then green, then blue, and
 * are split that way to compare them with screenshot pixels.
 */
#include "toolkit/gtk/shown_dialog.h"

#include <gtest/gtest.h>

#include "e2e/harness/x_observer.h"
#include "toolkit/system_colors.h"

namespace {

using gtk_test::ShownDialog;

// A button's least height in a window of no dialog's.
int PlainButtonHeight() {
  // The window is never shown; it only gives the button a parent outside any dialog. Destroying it
  // at the end takes the button with it.
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* button = gtk_button_new_with_label("設定");
  gtk_container_add(GTK_CONTAINER(window), button);
  gtk_widget_show(button);
  int height = 0;
  gtk_widget_get_preferred_height(button, &height, nullptr);
  gtk_widget_destroy(window);
  return height;
}

TEST(DialogTheme, TheCompactStyleStaysInTheDialogsWindow) {
  // Lives through the whole test, because heights are measured before the dialog exists and again
  // after it is gone.
  const auto backend = gtk_test::NewBackend();
  const int theme = PlainButtonHeight();
  {
    ShownDialog shown(96);
    int compact = 0;
    gtk_widget_get_preferred_height(shown.widget(shown.dialog().add), &compact, nullptr);
    EXPECT_LT(compact, theme);
    // Measured while the dialog is still up: a style applied to the whole screen would shrink this
    // button too.
    EXPECT_EQ(PlainButtonHeight(), theme);
  }
  EXPECT_EQ(PlainButtonHeight(), theme) << "gone with the dialog";
}

TEST(DialogTheme, SystemColoursAreTheThemesWhereItHasThem) {
  ShownDialog shown(192);
  toolkit::Backend& backend = shown.backend();
  // A plain window of the theme's beside the dialog.
  GtkWidget* plain = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // Without a frame, the theme's background starts right at the window's corner, so the pixel read
  // at 1110, 910 lies 10 pixels inside it.
  gtk_window_set_decorated(GTK_WINDOW(plain), FALSE);
  gtk_window_move(GTK_WINDOW(plain), 1100, 900);
  gtk_window_resize(GTK_WINDOW(plain), 60, 60);
  gtk_widget_show(plain);
  ASSERT_TRUE(shown.pump_until([&] { return gtk_widget_get_mapped(plain); }));
  shown.settle();
  const e2e::RgbImage window = shown.observer().screenshot({1110, 910, 1, 1});
  gtk_widget_destroy(plain);
  const toolkit::Color face = *backend.system_color(toolkit::kColorBtnFace);
  EXPECT_EQ(window.at(0, 0), (e2e::Rgb{static_cast<std::uint8_t>(face & 0xFF),
                                       static_cast<std::uint8_t>((face >> 8) & 0xFF),
                                       static_cast<std::uint8_t>((face >> 16) & 0xFF)}));

  // The darkest of a label's strokes is the text colour itself.
  const toolkit::PixelRect label = gtk_test::SampleDialog::window_rect(shown.dialog().shorter);
  const e2e::Rect client = shown.client();
  const e2e::RgbImage text = shown.observer().screenshot(
      {client.x + label.x, client.y + label.y, label.width, label.height});
  e2e::Rgb darkest{255, 255, 255};
  // Antialiasing blends the edges of strokes into the face, so the pixel with the smallest channel
  // sum is taken as the ink. The tolerance of 12 below allows for strokes too thin to reach the
  // full colour.
  for (const e2e::Rgb& p : text.pixels)
    if (p.r + p.g + p.b < darkest.r + darkest.g + darkest.b) darkest = p;
  const toolkit::Color ink = *backend.system_color(toolkit::kColorBtnText);
  EXPECT_NEAR(darkest.r, static_cast<int>(ink & 0xFF), 12);
  EXPECT_NEAR(darkest.g, static_cast<int>((ink >> 8) & 0xFF), 12);
  EXPECT_NEAR(darkest.b, static_cast<int>((ink >> 16) & 0xFF), 12);
  EXPECT_EQ(backend.system_color(toolkit::kColorWindowText),
            backend.system_color(toolkit::kColorBtnText));

  // Elements the theme says nothing of keep the classic colours.
  EXPECT_EQ(backend.system_color(toolkit::kColorWindow),
            toolkit::ClassicSystemColor(toolkit::kColorWindow));
  // One past the last index gives an empty optional, not a classic colour.
  EXPECT_EQ(backend.system_color(toolkit::kColorLast + 1), std::nullopt);
}

TEST(DialogTheme, AGraphicalButtonsFaceShowsItsColour) {
  ShownDialog shown(96);
  toolkit::CommandButton& button = shown.dialog().font;
  // Counts the pixels of the button's rectangle that match the colour, as all of them less the
  // unlike ones. For 0x00FF8040 it looks for red 0x40, green 0x80 and blue 0xFF.
  auto face_pixels = [&](toolkit::Color c) {
    shown.settle();
    const toolkit::PixelRect r = gtk_test::SampleDialog::window_rect(button);
    const e2e::Rect client = shown.client();
    const e2e::RgbImage shot =
        shown.observer().screenshot({client.x + r.x, client.y + r.y, r.width, r.height});
    const e2e::Rgb rgb{static_cast<std::uint8_t>(c & 0xFF),
                       static_cast<std::uint8_t>((c >> 8) & 0xFF),
                       static_cast<std::uint8_t>((c >> 16) & 0xFF)};
    return shot.pixels.size() - shot.count_unlike(rgb, 2);
  };
  const std::size_t area = static_cast<std::size_t>(button.pixel_rect().width) *
                           static_cast<std::size_t>(button.pixel_rect().height);
  // Caption and border take some of the area, so only more than half is asked for.
  EXPECT_GT(face_pixels(gtk_test::SampleDialog::kFontFace), area / 2);
  button.BackColor(0x00FF8040);
  EXPECT_GT(face_pixels(0x00FF8040), area / 2);
  // The theme's own face: no colour of ours left.
  button.BackColor(0x80000000 | toolkit::kColorBtnFace);
  EXPECT_EQ(face_pixels(0x00FF8040), 0u);
}

// The button's native widget is still null after its borderless form has been shown.
TEST(DialogTheme, TheDisplaysControlsHaveNoWidgets) {
  const auto backend = gtk_test::NewBackend();
  testing_support::TempDir folder;
  toolkit::Runtime runtime(*backend, folder.path());
  toolkit::Form display(
      runtime, {.geometry = {0, 0, 3000, 3000}, .style = toolkit::WindowStyle::Borderless});
  toolkit::CommandButton button(display, "cmd", {.geometry = {0, 0, 900, 400}, .Caption = "x"});
  display.Show();
  EXPECT_EQ(button.native(), nullptr);
}

}  // namespace
