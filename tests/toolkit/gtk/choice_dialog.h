#pragma once
#include <vector>

#include "toolkit/command_button.h"
#include "toolkit/controls/check_box.h"
#include "toolkit/controls/combo_box.h"
#include "toolkit/controls/picture_box.h"
#include "toolkit/controls/text_box.h"
#include "toolkit/form.h"
#include "toolkit/frame.h"

namespace gtk_test {

// A small dialog of the kinds that the font and colour dialogs add: check
// boxes and a drop-down list in a frame, a picture to drag on, disabled
// controls, and default and cancel buttons that close it. It covers the
// right of the sample dialog and leaves its first frame clear, on the screen
// at 96 and at 192 dpi, and counts its handlers' runs.
struct ChoiceDialog : toolkit::Form {
  // The colour that a drag on the picture draws with.
  static constexpr toolkit::Color kInk = 0x00C03000;
  // The drop-down list's entries.
  static const std::vector<std::string>& Sizes();

  explicit ChoiceDialog(toolkit::Runtime& runtime);

  // Every control, in the order they were made (containers first).
  std::vector<toolkit::WidgetControl*> controls();

  struct Point {
    int button;
    float x, y;
    bool operator==(const Point&) const = default;
  };

  toolkit::Frame effects;
  toolkit::CheckBox underline;
  toolkit::CheckBox strikeout;
  toolkit::ComboBox size;
  toolkit::TextBox sample;
  toolkit::CheckBox locked;      // disabled
  toolkit::CommandButton apply;  // disabled
  toolkit::CommandButton preview;
  toolkit::PictureBox spectrum;
  toolkit::CommandButton ok;
  toolkit::CommandButton cancel;

  int underline_clicks = 0;
  int strikeout_clicks = 0;
  int size_clicks = 0;
  int locked_clicks = 0;
  int apply_clicks = 0;
  int preview_clicks = 0;
  int ok_clicks = 0;
  int cancel_clicks = 0;
  int spectrum_clicks = 0;
  int close_boxes = 0;
  std::vector<Point> downs;
  std::vector<Point> moves;

 protected:
  // The close box hides it, as Cancel does.
  void Form_Unload() override;
};

}  // namespace gtk_test
