#pragma once
#include <gtk/gtk.h>

#include <memory>

#include "toolkit/gtk/gobject_ptr.h"
#include "toolkit/gtk/handles.h"
#include "toolkit/gtk/loop_state.h"
#include "toolkit/gtk/signal_connection.h"

namespace toolkit::gtk {

// Keeps the keyboard on a top-level X window that asks for it: at its map,
// and back from any other program's window while it is shown when no window
// manager hands it the focus. No fight for the focus: one attempt after each
// change of the focus to another window and after each input of the user. A
// window that takes the focus back from the attempt keeps it, and the
// keyboard is grabbed instead.
class FocusKeeper {
 public:
  FocusKeeper(GtkWidget* window, std::shared_ptr<const LoopState> loop);
  FocusKeeper(const FocusKeeper&) = delete;
  FocusKeeper& operator=(const FocusKeeper&) = delete;

  // The window wants the focus, now if it is shown.
  void want_focus();
  // Takes the focus back whenever it goes to another window, from now on.
  void keep_focus();
  void window_mapped();
  // Input of the user on the window or a cover: the focus may be tried again.
  void user_input() { focus_tried_ = false; }
  // The window is about to be hidden: unmapping ends a grab.
  void before_hide();
  // The window is hidden: the owner let go while the hide was pending takes
  // the focus.
  void after_hide();
  // The owner, let go while a hide is pending (`hide_pending`), takes the
  // focus once the hide is done; let go of a hidden window, at once.
  void hand_back(GtkWidget* owner, bool hide_pending);
  void forget_hand_back() { focus_after_hide_.reset(); }

 private:
  static gboolean OnFocusOut(GtkWidget*, GdkEventFocus*, gpointer self);
  static gboolean Refocus(gpointer self);
  static gboolean RetryGrab(gpointer self);
  void grab_keyboard();
  bool live() const { return !loop_->quitting; }

  GtkWidget* window_;  // the window this keeps the focus on; outlives this
  std::shared_ptr<const LoopState> loop_;
  bool keeps_focus_ = false;
  SignalConnection focus_out_;
  SourceId refocus_idle_;  // pending check of where the focus went
  bool wants_focus_ = false;
  bool focus_tried_ = false;
  unsigned long focus_taker_ = 0;  // who had the focus when it was last tried
  bool keyboard_grabbed_ = false;
  // Another program held the keyboard (a menu, say): tried again a while.
  SourceId grab_retry_;
  int grab_retries_ = 0;
  GObjectWeakPtr<GtkWidget> focus_after_hide_;
};

}  // namespace toolkit::gtk
