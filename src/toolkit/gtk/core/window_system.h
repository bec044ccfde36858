#pragma once
#include <memory>
#include <string>

#include "toolkit/backend.h"
#include "toolkit/gtk/loop_state.h"

namespace toolkit::gtk {

// What the GTK backend leaves to the window system that it reaches the
// screen through: its windows, its message boxes, what it knows of other
// programs' windows and the size of its pixels.
class WindowSystem {
 public:
  WindowSystem() = default;
  WindowSystem(const WindowSystem&) = delete;
  WindowSystem& operator=(const WindowSystem&) = delete;
  virtual ~WindowSystem() = default;

  virtual std::unique_ptr<NativeWindow> create_window(WindowHost& host, WindowStyle style,
                                                      std::shared_ptr<const LoopState> loop) = 0;
  // Runs until the box is closed or the program quits; at the screen's `dpi`,
  // as the dialogs are.
  virtual void message_box(const std::string& text, const std::string& title, double dpi,
                           const LoopState& loop) = 0;
  // As message_box, with the buttons `yes` and `no`; true once `yes` was pressed.
  virtual bool question_box(const std::string& text, const std::string& title,
                            const std::string& yes, const std::string& no, double dpi,
                            const LoopState& loop) = 0;
  // Whether a top-level window of any program has `title`.
  virtual bool find_top_level_window(const std::string& title) = 0;
  // What the screen's resolution is multiplied by: natively on Wayland,
  // lengths are drawn in the output's real pixels, and a scaled output has as
  // many more pixels to the inch.
  virtual int dpi_scale() const = 0;
};

}  // namespace toolkit::gtk
