#include "toolkit/gtk/x11/focus_keeper.h"

#include <utility>

#include "toolkit/gtk/window_state.h"
#include "toolkit/gtk/x11/window_focus.h"

namespace toolkit::gtk {

namespace {

// How long a display that cannot have the focus tries to grab a keyboard
// that another program holds: ten seconds.
constexpr guint kGrabRetryMs = 250;
constexpr int kGrabRetries = 40;

}  // namespace

FocusKeeper::FocusKeeper(GtkWidget* window, std::shared_ptr<const LoopState> loop)
    : window_(window), loop_(std::move(loop)) {}

void FocusKeeper::want_focus() {
  wants_focus_ = true;
  if (MappedOnScreen(window_)) TakeFocus(window_);
}

void FocusKeeper::keep_focus() {
  if (std::exchange(keeps_focus_, true)) return;
  focus_out_ = SignalConnection(window_, "focus-out-event", G_CALLBACK(OnFocusOut), this);
}

void FocusKeeper::window_mapped() {
  // A window manager gives a new window it manages the focus; otherwise so do we.
  if (wants_focus_ || !ManagedByWindowManager(window_)) {
    focus_taker_ = FocusOwner(window_);
    focus_tried_ = true;
    TakeFocus(window_);
  }
}

void FocusKeeper::before_hide() {
  grab_retry_.reset();
  if (std::exchange(keyboard_grabbed_, false))
    gdk_seat_ungrab(gdk_display_get_default_seat(gtk_widget_get_display(window_)));
}

void FocusKeeper::after_hide() {
  const GObjectPtr<GtkWidget> owner = focus_after_hide_.lock();
  focus_after_hide_.reset();
  if (owner && gtk_widget_get_mapped(owner.get())) TakeFocus(owner.get());
}

void FocusKeeper::hand_back(GtkWidget* owner, bool hide_pending) {
  // Without a window manager the focus would fall to the root window.
  if (hide_pending)
    focus_after_hide_.reset(owner);
  else if (gtk_widget_get_mapped(owner))
    TakeFocus(owner);
}

gboolean FocusKeeper::OnFocusOut(GtkWidget*, GdkEventFocus*, gpointer self) {
  auto* k = static_cast<FocusKeeper*>(self);
  // Once the focus has settled: a window manager may hand it on in steps.
  if (!k->refocus_idle_)
    k->refocus_idle_.reset(g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, &Refocus, self, nullptr));
  return FALSE;
}

gboolean FocusKeeper::Refocus(gpointer self) {
  auto* k = static_cast<FocusKeeper*>(self);
  k->refocus_idle_.release();
  // A window mapped later took the keyboard (its window manager gave it, or
  // it took it itself): nobody hands it back to a window that no window
  // manager manages. Our own windows (a cover) may keep it.
  if (!k->wants_focus_ || !k->live() || !MappedOnScreen(k->window_) ||
      ManagedByWindowManager(k->window_) || FocusIsOurs(k->window_))
    return G_SOURCE_REMOVE;
  // Taken back at once by the window that had it (a compositor's window
  // manager that keeps the focus its own way): it keeps it, and the keys come
  // through a grab.
  const unsigned long taker = FocusOwner(k->window_);
  if (k->focus_tried_ && taker == k->focus_taker_) {
    k->grab_retries_ = 0;
    k->grab_keyboard();
    return G_SOURCE_REMOVE;
  }
  k->focus_taker_ = taker;
  k->focus_tried_ = true;
  TakeFocus(k->window_);
  return G_SOURCE_REMOVE;
}

void FocusKeeper::grab_keyboard() {
  if (keyboard_grabbed_ || grab_retry_ || !live() || !MappedOnScreen(window_)) return;
  keyboard_grabbed_ = GrabKeyboard(window_);
  if (!keyboard_grabbed_ && grab_retries_ < kGrabRetries)
    grab_retry_.reset(g_timeout_add(kGrabRetryMs, &RetryGrab, this));
}

gboolean FocusKeeper::RetryGrab(gpointer self) {
  auto* k = static_cast<FocusKeeper*>(self);
  k->grab_retry_.release();
  ++k->grab_retries_;
  k->grab_keyboard();
  return G_SOURCE_REMOVE;
}

}  // namespace toolkit::gtk
