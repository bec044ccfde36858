#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/backend.h"
#include "toolkit/control.h"
#include "toolkit/graphics/color.h"
#include "toolkit/graphics/cursor.h"
#include "toolkit/graphics/font.h"

namespace toolkit {

class Runtime;
class PictureBox;
class WidgetControl;

struct FormDesign {
  Geometry geometry;
  std::string Caption;
  Color BackColor = 0x8000000F;
  WindowStyle style = WindowStyle::FixedDialog;
  // The font of its buttons, options, frames and text boxes.
  toolkit::Font font;
  // Placed in the centre of the screen when first shown.
  bool StartUpCentred = false;
};

// A window with named controls. Its load step runs once, at the first touch of
// the form or of one of its controls, nested inside that access.
class Form : public WindowHost {
 public:
  Form(Runtime& runtime, FormDesign design);
  ~Form() override;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  float Left();
  float Top();
  float Width();
  float Height();
  void Left(float v);
  void Top(float v);
  void Width(float v);
  void Height(float v);

  std::string Caption();
  void Caption(const std::string& v);
  Color BackColor();
  void BackColor(Color v);
  // 0 the default pointer, 99 the MouseIcon cursor.
  int MousePointer();
  void MousePointer(int v);
  void MouseIcon(const CursorImage& icon);

  void Show();
  // Shows it as a dialog of `owner` (or of none) and returns once it is
  // hidden again; the owner takes no input meanwhile.
  void ShowModal(Form* owner);
  // Places it in the middle of `owner`, or of the screen.
  void CentreOver(const Form* owner);
  void Hide();
  bool Visible();
  std::uintptr_t hWnd();
  // The form's drawing surface, for the device's measures.
  std::uint32_t hDC() const { return dc_; }
  void Refresh();
  // Keeps the window above all windows that are not topmost.
  void make_topmost();
  // Puts what was drawn since the last time on the screen.
  void show_drawing();
  // Asks the window to repaint what changed since the last time: the old and
  // new places of a control that moved, shown or hid, else what changed in it.
  void flush_changes();

  bool loaded() const { return state_ == State::Loaded; }
  Runtime& runtime() const { return runtime_; }

  // The load guard that every accessor of the form and its controls passes.
  void touch();

  // Control support.
  void add_control(Control& control);
  void add_visual(VisualControl& control);
  void add_widget(WidgetControl& control);
  const std::vector<WidgetControl*>& widgets() const { return widgets_; }
  // The window, once loaded.
  NativeWindow* native_window() const { return native_.get(); }
  void invalidate(const PixelRect& rect);
  // Gives the control the keyboard focus.
  void focus(VisualControl* control);
  // The focus went to this control by the user's doing.
  void focus_moved(VisualControl* control) { focus_ = control; }
  VisualControl* focused() const { return focus_; }
  // Moves the focus to the next control in the focus order, or the previous;
  // false when no control takes the focus by Tab.
  bool tab(bool forward);
  // The visible painted control under the point, topmost first.
  VisualControl* control_at(double x, double y) const;

 protected:
  virtual void Form_Load() {}
  virtual void Form_KeyDown(int /*KeyCode*/, int /*Shift*/) {}
  virtual void Form_MouseMove(int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) {}
  // The close box: the default ends the program.
  virtual void Form_Unload();

 private:
  enum class State { NotLoaded, Loading, Loaded };

  // WindowHost.
  void paint(Canvas& canvas, const PixelRect& clip) override;
  void key_down(int key_code, int shift) override;
  void mouse_down(int button, int shift, double x, double y) override;
  void mouse_up(int button, int shift, double x, double y) override;
  void mouse_move(int buttons, int shift, double x, double y) override;
  void close_requested() override;
  void window_key_down(int key_code, int shift) override;
  void window_mouse_down(int button) override;
  void window_mouse_up(int button) override;
  void window_mouse_move(int buttons, int shift, double x, double y) override;
  std::optional<PixelRect> painted_bounds(const PixelRect& within) const override;
  std::uint32_t back_pixel() const override;
  PixelRect reach(const PixelRect& client) const override;
  void paint_reaching(Canvas& canvas, const PixelRect& clip, const PixelRect& client) override;
  // Paints the controls that meet `within`, or all when it is null.
  void paint_controls(Canvas& canvas, const PixelRect& clip, const PixelRect* within);

  void load();
  // Return presses the focused or the default button, Escape the cancel one.
  bool press_dialog_button(int key_code);
  void apply_geometry();
  void apply_cursor();
  PixelRect pixel_rect() const;

  Runtime& runtime_;
  FormDesign design_;
  State state_ = State::NotLoaded;
  std::unique_ptr<NativeWindow> native_;
  std::vector<Control*> controls_;
  std::vector<VisualControl*> visuals_;
  std::vector<WidgetControl*> widgets_;
  // Where each of visuals_ was, as the window last heard of it.
  struct Shown {
    PixelRect rect;
    bool visible = false;
    bool operator==(const Shown&) const = default;
  };
  std::vector<Shown> shown_;
  VisualControl* focus_ = nullptr;
  VisualControl* pressed_ = nullptr;
  // The buttons pressed on the window or its covers since it was shown. An
  // X server that lost a release (the window it went to is gone) goes on
  // reporting that button held; a move counts only these.
  int held_ = 0;
  bool visible_ = false;
  std::uint32_t dc_ = 0;
  int mouse_pointer_ = 0;
  std::optional<CursorImage> mouse_icon_;
};

}  // namespace toolkit
