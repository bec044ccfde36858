#include "toolkit/gtk/x11/x11_native_window.h"

#include <gdk/gdkx.h>

#include <utility>

#include "toolkit/gtk/x11/stay_on_top.h"
#include "toolkit/gtk/x11/window_focus.h"

namespace toolkit::gtk {

namespace {

// How long a hidden window waits for a window manager to let go of it
// before it is shown again under its own stacking: at most a second.
constexpr guint kReleaseWaitMs = 20;
constexpr int kReleaseWaits = 50;

}  // namespace

X11NativeWindow::X11NativeWindow(WindowHost& host, WindowStyle style,
                                 std::shared_ptr<const LoopState> loop,
                                 std::shared_ptr<Monitors> monitors)
    : GtkNativeWindow(host, style, loop, monitors),
      recovery_(window(),
                {[this] { x_window_destroyed(); }, [this] { return leader_destroyed(); }}),
      focus_(window(), loop),
      painter_(window(), area(), host, loop, [this] { return recovery_.gone(); }),
      // After the window's own: the window moves first, then its covers.
      monitors_changed_(monitors->subscribe([this] { sync_covers(); })) {}

X11NativeWindow::~X11NativeWindow() { covers_.clear(); }

void X11NativeWindow::sync_covers() {
  const bool wanted = style() == WindowStyle::Borderless && topmost_ && wants_visible() && live();
  const std::vector<PixelRect>& rects =
      wanted ? monitors().layout().covers : std::vector<PixelRect>{};
  if (covers_.size() != rects.size()) {
    covers_.clear();
    for (const PixelRect& r : rects) {
      CoverInput input{[this](int key, int shift) {
                         focus_.user_input();
                         if (live()) host().window_key_down(key, shift);
                       },
                       [this](int button) {
                         if (live()) host().window_mouse_down(button);
                       },
                       [this](int button) {
                         if (live()) host().window_mouse_up(button);
                       },
                       [this](int buttons, int shift, double root_x, double root_y) {
                         focus_.user_input();
                         const PixelRect at = placed();
                         if (live())
                           host().window_mouse_move(buttons, shift, root_x - at.x, root_y - at.y);
                       }};
      covers_.push_back(std::make_unique<CoverWindow>(r, cursor(), std::move(input), loop()));
    }
    return;
  }
  for (std::size_t i = 0; i < rects.size(); ++i) covers_[i]->move(rects[i]);
}

void X11NativeWindow::apply_visibility() {
  if (recovery_.gone()) {
    // Nothing of it is on the screen: shown, it comes back on a new X window.
    if (!wants_visible()) {
      sync_covers();
      return;
    }
    recovery_.make_anew();
    painter_.drop_pending();
  }
  if (wants_visible()) {
    // Only while unmapped: a window manager would go on managing it. One that
    // still holds it after a hide gets a little time to let go.
    if (topmost_ && style() == WindowStyle::Borderless && !gtk_widget_get_mapped(window()) &&
        !StackOnItsOwn(window()) && release_waits_ < kReleaseWaits) {
      ++release_waits_;
      retry_visibility_after(kReleaseWaitMs);
      return;
    }
    release_waits_ = 0;
    focus_.forget_hand_back();
    gtk_widget_show(window());
    if (!dialog()) clear_to_background();
    sync_covers();
  } else {
    release_waits_ = 0;
    sync_covers();
    focus_.before_hide();
    gtk_widget_hide(window());
    focus_.after_hide();
  }
}

void X11NativeWindow::clear_to_background() {
  GdkWindow* gdk_window = gtk_widget_get_window(window());
  if (!GDK_IS_X11_WINDOW(gdk_window)) return;
  // GDK maps a window with no background and puts its own back after: the
  // map just made is filled here, before our first paint.
  XClearArea(GDK_WINDOW_XDISPLAY(gdk_window), GDK_WINDOW_XID(gdk_window), 0, 0, 0, 0, False);
}

void X11NativeWindow::set_topmost() {
  topmost_ = true;
  // Shown already, a window managed so far stays in the window manager's
  // layer of windows kept above until it is hidden and shown again.
  if (style() == WindowStyle::Borderless) StackOnItsOwn(window());
  StayOnTop(window());
  focus_.keep_focus();
  sync_covers();
}

void X11NativeWindow::on_mapped() {
  apply_cursor();
  if (topmost_ && gtk_widget_get_realized(window())) RaiseToTop(window());
  apply_geometry();
  focus_.window_mapped();
}

void X11NativeWindow::set_cursor(const CursorImage* cursor) {
  GtkNativeWindow::set_cursor(cursor);
  for (const auto& cover : covers_) cover->set_cursor(this->cursor());
}

void X11NativeWindow::invalidate(const PixelRect& rect) {
  if (rect.empty()) return;
  // A dialog through GTK: painting straight onto the X window would cover
  // the widgets that share it.
  if (dialog())
    GtkNativeWindow::invalidate(rect);
  else
    painter_.invalidate(rect);
}

void X11NativeWindow::update() {
  if (recovery_.gone() || !gtk_widget_get_realized(area())) return;
  painter_.paint_pending();
  GtkNativeWindow::update();
}

std::uintptr_t X11NativeWindow::handle() const {
  if (recovery_.gone() || !gtk_widget_get_realized(window())) return 0;
  return GDK_WINDOW_XID(gtk_widget_get_window(window()));
}

bool X11NativeWindow::leader_destroyed() {
  if (!wants_visible() || !live()) return false;
  host().close_requested();
  return !live();
}

void X11NativeWindow::x_window_destroyed() {
  painter_.forget_x_window();
  sync_covers();
  // Gone from the screen, it was closed as its close box closes it, and the
  // form decides what follows. A hidden window had no close box to press.
  if (!wants_visible() || !live()) return;
  host().close_requested();
  // A form that stays open is shown again, as after a close it refused.
  if (live() && wants_visible()) schedule_visibility();
}

}  // namespace toolkit::gtk
