#pragma once
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "toolkit/graphics/color.h"
#include "toolkit/graphics/cursor.h"
#include "toolkit/graphics/pixel_rect.h"
#include "toolkit/native_control.h"

namespace toolkit {

class Canvas;

// The primary monitor (or the whole screen where there are no monitors).
struct ScreenMetrics {
  int width_px = 1920;
  int height_px = 1080;
  double dpi_x = 96.0;
  double dpi_y = 96.0;
  // The window shows a picture larger than itself whole, scaled down (a
  // screen-saver host's window), so nothing of it is out of sight.
  bool scales_to_fit = false;
};

// Mouse buttons as the handlers see them.
enum MouseButton : int { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };
// Shift state bits.
enum ShiftState : int { kShiftMask = 1, kCtrlMask = 2, kAltMask = 4 };

// What a backend window calls back into: the form behind it. Coordinates are
// pixels within the window's client area. The backend calls these from its
// event loop only; the core catches the end of the program inside them.
class WindowHost {
 public:
  virtual ~WindowHost() = default;
  // Paints the part `clip` of the client area (origin at the client's top left).
  virtual void paint(Canvas& canvas, const PixelRect& clip) = 0;
  virtual void key_down(int key_code, int shift) = 0;
  virtual void mouse_down(int button, int shift, double x, double y) = 0;
  virtual void mouse_up(int button, int shift, double x, double y) = 0;
  // `buttons` holds every button held during the move.
  virtual void mouse_move(int buttons, int shift, double x, double y) = 0;
  // The user asked to close the window (its close box).
  virtual void close_requested() = 0;
  // Input on the windows that black out the other monitors for a full-screen
  // window: the window's own, never a control's, wherever the pointer is.
  // (x, y) is relative to the client area's origin, so lies outside it.
  virtual void window_key_down(int key_code, int shift) { key_down(key_code, shift); }
  virtual void window_mouse_down(int /*button*/) {}
  virtual void window_mouse_up(int /*button*/) {}
  virtual void window_mouse_move(int /*buttons*/, int /*shift*/, double /*x*/, double /*y*/) {}

  // Where the part `within` of the client area may show anything but its
  // back colour: the bounds of the visible painted controls' parts within
  // it, empty when there are none; nullopt when anything may be anywhere.
  virtual std::optional<PixelRect> painted_bounds(const PixelRect& /*within*/) const {
    return std::nullopt;
  }
  // The back colour as a pixel (0x00RRGGBB).
  virtual std::uint32_t back_pixel() const { return 0; }

  // For a window that shows its client area scaled: `client` joined with the
  // painted controls that reach into it, each taken whole.
  virtual PixelRect reach(const PixelRect& client) const { return client; }
  // Paints `clip` as paint() does, leaving out the controls that do not reach
  // into `client` (pictures kept beyond its edge, say).
  virtual void paint_reaching(Canvas& canvas, const PixelRect& clip, const PixelRect& /*client*/) {
    paint(canvas, clip);
  }
};

// A native top-level window owned by a form.
class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  // Placed and sized exactly by this rectangle, in screen pixels relative to
  // the primary monitor (the one that Backend::screen() describes).
  virtual void set_geometry(const PixelRect& rect) = 0;
  virtual void set_title(const std::string& title) = 0;
  virtual void set_visible(bool visible) = 0;
  virtual void set_topmost() = 0;
  // Null restores the default pointer.
  virtual void set_cursor(const CursorImage* cursor) = 0;
  // The window takes the keyboard focus (when shown).
  virtual void grab_focus() = 0;
  // Asks for a repaint of this part of the client area.
  virtual void invalidate(const PixelRect& rect) = 0;
  // Repaints what is pending now.
  virtual void update() = 0;
  virtual std::uintptr_t handle() const = 0;

  // The widget of one control, inside `container` (a frame's widget) or the
  // client area (null). A window that shows no widgets (the borderless
  // display, whose controls are painted) gives null.
  virtual std::unique_ptr<NativeControl> create_control(const NativeControlDesign& /*design*/,
                                                        NativeControl* /*container*/,
                                                        ControlEvents& /*events*/) {
    return nullptr;
  }
  virtual void set_widget_style(const WidgetStyle& /*style*/) {}
  // A dialog of `owner`: kept above it, and while shown modally the owner
  // takes no input. Null: a window of its own.
  virtual void set_owner(NativeWindow* /*owner*/) {}
  // While modal, the program's other windows take no input.
  virtual void set_modal(bool /*modal*/) {}
};

enum class WindowStyle {
  Borderless,   // no frame, not in the taskbar: the display; controls are painted
  FixedDialog,  // a fixed single border, not resizable, no minimise or maximise;
                // controls are widgets
};

using TimerId = std::uint64_t;

// The seam between the form runtime and a windowing system.
class Backend {
 public:
  virtual ~Backend() = default;

  virtual ScreenMetrics screen() const = 0;

  // Runs events until quit().
  virtual void run() = 0;
  // Handles the input and paint events that are pending now, then returns.
  virtual void pump() = 0;
  // Runs events, inside the handler that calls it, until `done` holds or the
  // program ends: the loop of a modal window.
  virtual void run_until(const std::function<bool()>& done) = 0;
  virtual void quit() = 0;

  // A repeating timer: `tick` runs every `interval_ms` from now until cancelled.
  // An interval of 0 never fires.
  virtual TimerId register_timer(unsigned interval_ms, std::function<void()> tick) = 0;
  virtual void cancel_timer(TimerId id) = 0;

  virtual std::unique_ptr<NativeWindow> create_window(WindowHost& host, WindowStyle style) = 0;

  // A modal message: the text and an OK button; returns once it is closed.
  virtual void message_box(const std::string& text, const std::string& title) = 0;
  // A modal question: the text and two buttons; true once `yes` is pressed, false for `no`
  // or any other way of closing it.
  virtual bool question_box(const std::string& text, const std::string& title,
                            const std::string& yes, const std::string& no) = 0;

  // Whether a top-level window with exactly this title exists, of any program.
  virtual bool find_top_level_window(const std::string& title) = 0;
  // Marks, for the rest of the run, that a start of this program runs in the
  // user's desktop session; false when another start marked it and still
  // runs. Windows drawn without titles that others can look up (native
  // Wayland surfaces) are found so.
  virtual bool claim_session() { return true; }
  // `end` runs from the event loop when the program is asked to end from
  // outside (SIGTERM, SIGINT, SIGHUP, or the host's window gone); until it is
  // set, the loop just quits. A backend that hears of no such request never
  // calls it.
  virtual void on_end_request(std::function<void()> /*end*/) {}

  // The colour of a display element (an index of the classic system colour
  // table, 0 to 30) as 0x00BBGGRR; nullopt for any other index. The default
  // is the classic table.
  virtual std::optional<Color> system_color(int index) const;
};

}  // namespace toolkit
