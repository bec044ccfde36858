#include "toolkit/gtk/x11/cover_window.h"

#include "toolkit/gtk/input_codes.h"
#include "toolkit/gtk/x11/stay_on_top.h"

namespace toolkit::gtk {

CoverWindow::CoverWindow(const PixelRect& rect, GdkCursor* cursor, CoverInput input,
                         std::shared_ptr<const LoopState> loop)
    : rect_(rect), input_(std::move(input)), loop_(std::move(loop)) {
  if (cursor) cursor_.reset(GDK_CURSOR(g_object_ref(cursor)));
  // Override-redirect: a window manager keeps the windows it manages under
  // its own, so only a cover of our own stacking can come back above the
  // popups of other programs. The display keeps the keyboard focus.
  window_.reset(gtk_window_new(GTK_WINDOW_POPUP));
  GtkWindow* w = GTK_WINDOW(window_.get());
  gtk_window_set_resizable(w, FALSE);
  gtk_window_set_position(w, GTK_WIN_POS_NONE);
  gtk_widget_set_app_paintable(window_.get(), TRUE);
  gtk_widget_add_events(window_.get(), GDK_KEY_PRESS_MASK | GDK_BUTTON_PRESS_MASK |
                                           GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                           GDK_STRUCTURE_MASK);
  g_signal_connect(window_.get(), "draw", G_CALLBACK(OnDraw), this);
  g_signal_connect(window_.get(), "key-press-event", G_CALLBACK(OnKeyPress), this);
  g_signal_connect(window_.get(), "button-press-event", G_CALLBACK(OnButton), this);
  g_signal_connect(window_.get(), "button-release-event", G_CALLBACK(OnButton), this);
  g_signal_connect(window_.get(), "motion-notify-event", G_CALLBACK(OnMotion), this);
  g_signal_connect(window_.get(), "map-event", G_CALLBACK(OnMapEvent), this);
  apply_geometry();
  gtk_widget_realize(window_.get());
  apply_cursor();
  StayOnTop(window_.get());
  gtk_widget_show(window_.get());
}

CoverWindow::~CoverWindow() { g_signal_handlers_disconnect_by_data(window_.get(), this); }

void CoverWindow::move(const PixelRect& rect) {
  if (rect == rect_) return;
  rect_ = rect;
  apply_geometry();
}

void CoverWindow::apply_geometry() {
  gtk_widget_set_size_request(window_.get(), rect_.width, rect_.height);
  gtk_window_resize(GTK_WINDOW(window_.get()), rect_.width, rect_.height);
  gtk_window_move(GTK_WINDOW(window_.get()), rect_.x, rect_.y);
}

void CoverWindow::set_cursor(GdkCursor* cursor) {
  // The new reference is taken before the old one is dropped, so passing the cursor already held
  // works.
  cursor_.reset(cursor ? GDK_CURSOR(g_object_ref(cursor)) : nullptr);
  apply_cursor();
}

void CoverWindow::apply_cursor() {
  if (GdkWindow* gdk_window = gtk_widget_get_window(window_.get()))
    gdk_window_set_cursor(gdk_window, cursor_.get());
}

gboolean CoverWindow::OnDraw(GtkWidget*, cairo_t* cr, gpointer) {
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  // TRUE ends the emission: GTK's own drawing never runs over the black.
  return TRUE;
}

gboolean CoverWindow::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
  auto* c = static_cast<CoverWindow*>(self);
  if (!c->loop_->quitting && c->input_.key_down)
    c->input_.key_down(VirtualKeyFromKeyval(BaseKeyval(event)), ShiftFromState(event->state));
  return TRUE;
}

gboolean CoverWindow::OnButton(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* c = static_cast<CoverWindow*>(self);
  const int button = ButtonFromGdk(event->button);
  if (c->loop_->quitting || button == 0) return TRUE;
  if (event->type == GDK_BUTTON_PRESS && c->input_.mouse_down) c->input_.mouse_down(button);
  if (event->type == GDK_BUTTON_RELEASE && c->input_.mouse_up) c->input_.mouse_up(button);
  return TRUE;
}

gboolean CoverWindow::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
  auto* c = static_cast<CoverWindow*>(self);
  if (!c->loop_->quitting && c->input_.mouse_move)
    c->input_.mouse_move(ButtonsFromState(event->state), ShiftFromState(event->state),
                         event->x_root, event->y_root);
  return TRUE;
}

gboolean CoverWindow::OnMapEvent(GtkWidget*, GdkEvent*, gpointer self) {
  auto* c = static_cast<CoverWindow*>(self);
  c->apply_cursor();
  c->apply_geometry();
  RaiseToTop(c->window_.get());
  return FALSE;
}

}  // namespace toolkit::gtk
