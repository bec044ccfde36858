#pragma once
#include <string>
#include <vector>

#include "toolkit/command_button.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/list_box.h"
#include "toolkit/controls/option_button.h"
#include "toolkit/controls/scroll_bar.h"
#include "toolkit/controls/text_box.h"
#include "toolkit/form.h"
#include "toolkit/frame.h"

namespace gtk_test {

// A settings dialog with one control of every kind, frames in frames, a
// hidden frame, and option groups in a frame and on the form, in the sizes
// (twips) that the program's own dialog uses. It counts its handlers' runs.
struct SampleDialog : toolkit::Form {
  // The face of the graphical "font" button.
  static constexpr toolkit::Color kFontFace = 0x0060B0F0;

  explicit SampleDialog(toolkit::Runtime& runtime);

  // Every control, in the order they were made (containers first).
  std::vector<toolkit::WidgetControl*> controls();
  // Where a control lies in the client area, through the frames it lies in.
  static toolkit::PixelRect window_rect(const toolkit::WidgetControl& c);

  toolkit::Frame sorazumi;
  toolkit::ListBox words;
  toolkit::TextBox word;
  toolkit::CommandButton add;
  toolkit::CommandButton remove;
  toolkit::CommandButton add_newline;
  toolkit::Frame time;
  toolkit::HScrollBar seconds;
  toolkit::Label shorter;
  toolkit::Label longer;
  toolkit::Frame mode;
  toolkit::OptionButton telop;
  toolkit::OptionButton psyche;
  toolkit::Frame font_frame;
  toolkit::CommandButton font;
  toolkit::OptionButton goo;
  toolkit::OptionButton from_start;
  toolkit::Frame hidden;
  toolkit::CommandButton hidden_button;
  toolkit::CommandButton ok;

  int add_clicks = 0;
  int ok_clicks = 0;
  int telop_clicks = 0;
  int psyche_clicks = 0;
  int goo_clicks = 0;
  int seconds_changes = 0;
  int word_changes = 0;
};

}  // namespace gtk_test
