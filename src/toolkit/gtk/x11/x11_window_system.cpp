/*
 * Serves the toolkit's window system calls on X11 by passing them to the native window class, the
 * message dialogs and the title search, adding the shared monitors to each window it creates.
 */
#include "toolkit/gtk/x11/x11_window_system.h"

#include <gdk/gdkx.h>

#include <algorithm>
#include <utility>

#include "toolkit/gtk/x11/message_dialog.h"
#include "toolkit/gtk/x11/x11_native_window.h"
#include "toolkit/gtk/x11/x_error_trap.h"
#include "toolkit/gtk/x11/x_window_titles.h"

namespace toolkit::gtk {

// The scale is held to at least one: 0 becomes 1, 2 stays 2.
X11WindowSystem::X11WindowSystem(std::shared_ptr<Monitors> monitors, int session_scale)
    : monitors_(std::move(monitors)), session_scale_(std::max(1, session_scale)) {}

std::unique_ptr<NativeWindow> X11WindowSystem::create_window(
    WindowHost& host, WindowStyle style, std::shared_ptr<const LoopState> loop) {
  // monitors_ is copied, not moved, so later windows get the same object.
  return std::make_unique<X11NativeWindow>(host, style, std::move(loop), monitors_);
}

void X11WindowSystem::message_box(const std::string& text, const std::string& title, double dpi,
                                  const LoopState& loop) {
  RunMessageDialog(text, title, dpi, loop);
}

bool X11WindowSystem::question_box(const std::string& text, const std::string& title,
                                   const std::string& yes, const std::string& no, double dpi,
                                   const LoopState& loop) {
  return RunQuestionDialog(text, title, yes, no, dpi, loop);
}

bool X11WindowSystem::find_top_level_window(const std::string& title) {
  GdkDisplay* display = gdk_display_get_default();
  // Other programs may destroy their windows while the search is asking about them, which ends in
  // X errors.
  XErrorTrap trap(display);
  return TopLevelWindowWithTitle(GDK_DISPLAY_XDISPLAY(display), title);
}

}  // namespace toolkit::gtk
