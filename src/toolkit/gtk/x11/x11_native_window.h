#pragma once
#include <gtk/gtk.h>

#include <memory>
#include <vector>

#include "toolkit/gtk/core/gtk_native_window.h"
#include "toolkit/gtk/x11/cover_window.h"
#include "toolkit/gtk/x11/direct_painter.h"
#include "toolkit/gtk/x11/focus_keeper.h"
#include "toolkit/gtk/x11/x_window_recovery.h"

namespace toolkit::gtk {

// The window on X11, where the program stacks and focuses what no window
// manager does, and where another program may destroy its X window. A
// borderless window made topmost is the full-screen display: while shown, a
// black cover over every other monitor hands its input on to the host as the
// window's own. Made topmost, it is override-redirect from its next map on,
// like its covers, and takes the keyboard focus itself: at the map, and back
// from any other program's window while it is shown. Once a window is hidden
// with its owner let go, the owner takes the keyboard back. The display
// paints straight onto its X window.
class X11NativeWindow final : public GtkNativeWindow {
 public:
  X11NativeWindow(WindowHost& host, WindowStyle style, std::shared_ptr<const LoopState> loop,
                  std::shared_ptr<Monitors> monitors);
  ~X11NativeWindow() override;

  void set_topmost() override;
  void set_cursor(const CursorImage* cursor) override;
  void grab_focus() override { focus_.want_focus(); }
  void invalidate(const PixelRect& rect) override;
  void update() override;
  std::uintptr_t handle() const override;

 private:
  void apply_visibility() override;
  void on_mapped() override;
  void before_frame() override { painter_.frame_coming(); }
  void user_input() override { focus_.user_input(); }
  void owner_let_go(GtkWidget* owner) override { focus_.hand_back(owner, visibility_pending()); }
  void owner_taken() override { focus_.forget_hand_back(); }

  // Fills the window with its background (the display's is black) after a
  // map, until our first paint.
  void clear_to_background();
  void x_window_destroyed();
  bool leader_destroyed();
  // The covers that the window should have now: made, moved or dropped.
  void sync_covers();

  XWindowRecovery recovery_;
  FocusKeeper focus_;
  DirectPainter painter_;
  Monitors::Subscription monitors_changed_;
  std::vector<std::unique_ptr<CoverWindow>> covers_;
  bool topmost_ = false;
  int release_waits_ = 0;  // for a window manager to let go after a hide
};

}  // namespace toolkit::gtk
