#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/native_control.h"

namespace toolkit {

class HeadlessWindow;

// A control's widget as the headless backend keeps it: what it shows, for
// tests to look at, and the user's input for tests to make. Input is handled
// at once, as if the event loop delivered it.
class HeadlessControl : public NativeControl {
 public:
  HeadlessControl(HeadlessWindow& window, NativeControlDesign design, HeadlessControl* container,
                  ControlEvents& events);
  ~HeadlessControl() override;

  // NativeControl.
  void set_rect(const PixelRect& r) override { rect = r; }
  void set_visible(bool v) override { visible = v; }
  void grab_focus() override;
  void set_enabled(bool e) override { enabled = e; }
  void set_caption(const std::string& c) override { caption = c; }
  void set_font(const WidgetFont& f) override { font = f; }
  void set_text_color(std::optional<std::uint32_t> p) override { text_color = p; }
  void set_face_color(std::optional<std::uint32_t> p) override { face_color = p; }
  void set_checked(bool c) override { checked = c; }
  void set_range(int min, int max, int small, int large) override;
  void set_value(int v) override { value = v; }
  void set_text(const std::string& t) override { text = t; }
  void set_selection(int start, int length) override;
  void reset_items(const std::vector<std::string_view>& all) override;
  void insert_item(int index, std::string_view item) override;
  void remove_item(int index) override;
  void set_list_state(int current_index, const std::vector<int>& selected_indexes) override;
  int visible_rows() const override { return rows; }

  // Visible, and so is every frame it lies in.
  bool shown() const;
  // Where it lies in the window's client area.
  PixelRect window_rect() const;
  bool has_focus() const;

  // The user's input.
  void focus();  // a click on it, or Tab, brought the focus here
  void click();  // a button pressed and released, an option chosen
  void scroll_to(int v);
  // Types text over the selection, as a keyboard or an input method does.
  void type(const std::string& typed);
  void select_text(int start, int length);
  void press_item(int index, int shift = 0);
  // Picks an entry of a drop-down list.
  void choose(int index);
  bool key(int key_code, int shift = 0);
  // An assistive technology asks for a change of the list's selection.
  bool request_selection(SelectionChange request, int index = -1);

  HeadlessWindow& window;
  NativeControlDesign design;
  HeadlessControl* container;
  ControlEvents& events;

  PixelRect rect;
  bool visible = false;
  bool enabled = true;
  std::string caption;
  WidgetFont font;
  std::optional<std::uint32_t> text_color;
  std::optional<std::uint32_t> face_color;
  bool checked = false;
  int min = 0, max = 0, small_change = 0, large_change = 0, value = 0;
  std::string text;
  int sel_start = 0, sel_length = 0;
  std::vector<std::string> items;
  int current = -1;
  std::vector<int> selected;
  int rows = 10;
  int focus_requests = 0;
};

}  // namespace toolkit
