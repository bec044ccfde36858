#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/graphics/pixel_rect.h"

namespace toolkit {

enum class ControlKind {
  Frame,
  CommandButton,
  OptionButton,
  CheckBox,
  HScrollBar,
  Label,
  TextBox,
  ListBox,
  ComboBox,
};

// What an assistive technology (a screen reader, voice control) asks of a
// list's selection, by the list's own index.
enum class SelectionChange { Select, Deselect, SelectAll, Clear };

// What a widget tells its control, from the backend's event loop. The control
// runs its handlers inside these calls.
class ControlEvents {
 public:
  virtual ~ControlEvents() = default;
  // The widget took the keyboard focus.
  virtual void focused() {}
  // A button was pressed and released over it; an option was chosen; a check
  // box was ticked or cleared (the control decides which).
  virtual void clicked() {}
  // The user chose this entry of a drop-down list.
  virtual void chosen(int /*index*/) {}
  // The user moved a scroll bar to this value (always within its range).
  virtual void scrolled(int /*value*/) {}
  // The user changed a text box's text or moved its selection (in characters).
  virtual void edited(const std::string& /*text*/, int /*sel_start*/, int /*sel_length*/) {}
  // A press on a list entry, or below the last one (-1), with the shift state.
  virtual void list_pressed(int /*index*/, int /*shift*/) {}
  // A key on a list, as a virtual-key code; true when the list used it.
  virtual bool list_key(int /*key_code*/, int /*shift*/) { return false; }
  // A key on a scroll bar, as a virtual-key code; true when the bar used it.
  virtual bool scroll_key(int /*key_code*/, int /*shift*/) { return false; }
  // A change of a list's selection asked for through the accessibility
  // interface, done as the clicks a user would make for it; true when the
  // selection is now as asked.
  virtual bool list_selection_requested(SelectionChange /*request*/, int /*index*/) {
    return false;
  }
};

// A font as a widget draws it: the installed family the text engine resolved.
struct WidgetFont {
  std::string family;
  double pixel_size = 12;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikethrough = false;
  bool operator==(const WidgetFont&) const = default;
};

// How a window's widgets look: the form's font, and the screen's pixels per
// 96 dpi pixel, by which a compact style scales its borders and padding.
struct WidgetStyle {
  WidgetFont font;
  double scale = 1;
  bool operator==(const WidgetStyle&) const = default;
};

struct NativeControlDesign {
  ControlKind kind = ControlKind::Frame;
  std::string name;             // the control's name
  std::string accessible_name;  // what a screen reader calls a control without a caption
};

// A control's widget. The control holds the state; these calls only show it,
// and never call back into its ControlEvents. A colour given as nullopt is the
// theme's own. Each kind takes the calls that concern it and ignores the rest.
class NativeControl {
 public:
  virtual ~NativeControl() = default;
  // In pixels from the top-left corner of its container: the client area, or
  // the outer edge of the frame it lies in.
  virtual void set_rect(const PixelRect& rect) = 0;
  virtual void set_visible(bool visible) = 0;
  virtual void grab_focus() = 0;
  // A disabled control shows greyed and takes no input.
  virtual void set_enabled(bool /*enabled*/) {}

  virtual void set_caption(const std::string& /*caption*/) {}
  virtual void set_font(const WidgetFont& /*font*/) {}
  virtual void set_text_color(std::optional<std::uint32_t> /*pixel*/) {}
  // A graphical button's face.
  virtual void set_face_color(std::optional<std::uint32_t> /*pixel*/) {}
  // An option chosen, a check box ticked.
  virtual void set_checked(bool /*checked*/) {}
  virtual void set_range(int /*min*/, int /*max*/, int /*small_change*/, int /*large_change*/) {}
  virtual void set_value(int /*value*/) {}
  // A text box's text and selection, in characters.
  virtual void set_text(const std::string& /*text*/) {}
  virtual void set_selection(int /*start*/, int /*length*/) {}
  // A list's or a drop-down list's entries: all anew, or one inserted or removed.
  virtual void reset_items(const std::vector<std::string_view>& /*items*/) {}
  virtual void insert_item(int /*index*/, std::string_view /*item*/) {}
  virtual void remove_item(int /*index*/) {}
  // The list's current entry (-1: none) and its selected entries, ascending;
  // a drop-down list shows its current entry.
  virtual void set_list_state(int /*current*/, const std::vector<int>& /*selected*/) {}
  // How many entries the list shows at once, for Page Up and Page Down.
  virtual int visible_rows() const { return 1; }
  // The size, in pixels, that a label's caption takes as the widget draws it
  // in its font; nullopt where the widget cannot tell.
  virtual std::optional<PixelRect> natural_size() const { return std::nullopt; }
};

}  // namespace toolkit
