/*
 * Puts a GTK window over one output and turns its signals into the callbacks of SurfaceEvents,
 * converting GTK's logical pixels to the output's real ones. The constructor connects the handlers
 * and shows the window; realizing it may create a solid base, which is shown once the mapped
 * window gets its size. While that base exists, invalidations are dropped, and paint_itself()
 * hands the drawing back to GTK. Once the shared loop state says quitting, input is swallowed and
 * drawing gives black.
 */
#include "toolkit/gtk/wayland/output_surface.h"

#include <gtk-layer-shell.h>

#include <cmath>

#include "toolkit/gtk/input_codes.h"

namespace toolkit::gtk::wayland {

namespace {

// The monitor's place in GDK's list, which a full-screen request names.
int MonitorIndex(GdkMonitor* monitor) {
  GdkDisplay* display = gdk_monitor_get_display(monitor);
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i)
    if (gdk_display_get_monitor(display, i) == monitor) return i;
  // A monitor that has already left the list falls back to the first one.
  return 0;
}

// Rounds outward, so that a pixel touched only in part is still covered: 1.5 to 2.5 becomes 1 to
// 3, a width of 2.
PixelRect OuterPixels(double x1, double y1, double x2, double y2) {
  const int left = static_cast<int>(std::floor(x1));
  const int top = static_cast<int>(std::floor(y1));
  return {left, top, static_cast<int>(std::ceil(x2)) - left, static_cast<int>(std::ceil(y2)) - top};
}

}  // namespace

OutputSurface::OutputSurface(GdkMonitor* monitor, OutputCover cover, const std::string& title,
                             GdkCursor* cursor, SurfaceEvents events,
                             std::shared_ptr<const LoopState> loop)
    : monitor_(GDK_MONITOR(g_object_ref(monitor))),
      cover_(cover),
      events_(std::move(events)),
      loop_(std::move(loop)) {
  // The surface takes a reference of its own, so the caller may drop the cursor afterwards.
  if (cursor) cursor_.reset(GDK_CURSOR(g_object_ref(cursor)));
  window_.reset(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  GtkWindow* w = GTK_WINDOW(window_.get());
  gtk_window_set_title(w, title.c_str());
  gtk_window_set_decorated(w, FALSE);
  gtk_widget_set_app_paintable(window_.get(), TRUE);
  if (cover == OutputCover::kOverlayLayer) {
    // This has to come before the other layer shell calls and before the window is realized, since
    // it decides what kind of Wayland surface the window gets.
    gtk_layer_init_for_window(w);
    gtk_layer_set_namespace(w, "sorazumi");
    gtk_layer_set_layer(w, GTK_LAYER_SHELL_LAYER_OVERLAY);
    gtk_layer_set_monitor(w, monitor);
    for (GtkLayerShellEdge edge : {GTK_LAYER_SHELL_EDGE_LEFT, GTK_LAYER_SHELL_EDGE_RIGHT,
                                   GTK_LAYER_SHELL_EDGE_TOP, GTK_LAYER_SHELL_EDGE_BOTTOM})
      gtk_layer_set_anchor(w, edge, TRUE);
    // Over panels and docks too, not beside them.
    gtk_layer_set_exclusive_zone(w, -1);
    gtk_layer_set_keyboard_mode(w, GTK_LAYER_SHELL_KEYBOARD_MODE_EXCLUSIVE);
  } else {
    gtk_window_fullscreen_on_monitor(w, gdk_screen_get_default(), MonitorIndex(monitor));
  }
  gtk_widget_add_events(window_.get(), GDK_KEY_PRESS_MASK | GDK_BUTTON_PRESS_MASK |
                                           GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK);
  // All handlers are connected before the show at the end: showing a toplevel realizes it at once,
  // and OnRealize would otherwise miss its only chance to set the cursor and create the base
  // before the first frame.
  g_signal_connect(window_.get(), "draw", G_CALLBACK(OnDraw), this);
  g_signal_connect(window_.get(), "key-press-event", G_CALLBACK(OnKeyPress), this);
  g_signal_connect(window_.get(), "button-press-event", G_CALLBACK(OnButtonPress), this);
  g_signal_connect(window_.get(), "button-release-event", G_CALLBACK(OnButtonRelease), this);
  g_signal_connect(window_.get(), "motion-notify-event", G_CALLBACK(OnMotion), this);
  g_signal_connect(window_.get(), "delete-event", G_CALLBACK(OnDelete), this);
  g_signal_connect(window_.get(), "realize", G_CALLBACK(OnRealize), this);
  g_signal_connect(window_.get(), "size-allocate", G_CALLBACK(OnSizeAllocate), this);
  gtk_widget_show(window_.get());
}

OutputSurface::~OutputSurface() {
  // The handlers go first, as taking the window down can emit signals that would reach a
  // half-destroyed object.
  g_signal_handlers_disconnect_by_data(window_.get(), this);
  base_.reset();
}

// Kept at 1 or more because invalidate() and OnDraw() divide by it.
int OutputSurface::scale() const { return std::max(1, gtk_widget_get_scale_factor(window_.get())); }

void OutputSurface::invalidate(const PixelRect& rect) {
  if (rect.empty() || base_) return;
  // A double, so that the divisions below keep their fractions. At scale 2 the real pixels 3 to 5
  // are 1.5 to 2.5 logical ones, and 1 to 3 is queued; integer division would give 1 to 2 and
  // leave a stale strip.
  const double s = scale();
  const PixelRect r =
      OuterPixels(rect.x / s, rect.y / s, (rect.x + rect.width) / s, (rect.y + rect.height) / s);
  gtk_widget_queue_draw_area(window_.get(), r.x, r.y, r.width, r.height);
}

void OutputSurface::invalidate_all() {
  if (!base_) gtk_widget_queue_draw(window_.get());
}

void OutputSurface::paint_itself() {
  // With base_ gone, invalidate() and invalidate_all() take effect again.
  base_.reset();
  gtk_widget_queue_draw(window_.get());
}

void OutputSurface::set_base_pixel(std::uint32_t pixel) {
  base_pixel_ = pixel;
  // A base that is not shown yet gets the colour later, from base_pixel_ in OnSizeAllocate().
  if (base_ && base_->shown())
    base_->show(gtk_widget_get_allocated_width(window_.get()),
                gtk_widget_get_allocated_height(window_.get()), pixel);
}

void OutputSurface::set_cursor(GdkCursor* cursor) {
  // Null drops the surface's own cursor, and GDK then shows the default one.
  cursor_.reset(cursor ? GDK_CURSOR(g_object_ref(cursor)) : nullptr);
  apply_cursor();
}

void OutputSurface::set_title(const std::string& title) {
  gtk_window_set_title(GTK_WINDOW(window_.get()), title.c_str());
}

void OutputSurface::apply_cursor() {
  // Before the window is realized there is nothing to set the cursor on; OnRealize() calls this
  // again with the cursor kept in cursor_.
  if (GdkWindow* gdk_window = gtk_widget_get_window(window_.get()))
    gdk_window_set_cursor(gdk_window, cursor_.get());
}

void OutputSurface::OnRealize(GtkWidget*, gpointer self) {
  auto* s = static_cast<OutputSurface*>(self);
  s->apply_cursor();
  // Before GTK's first frame: GTK would draw and keep a picture of the
  // whole output.
  if (s->cover_ == OutputCover::kOverlayLayer) s->base_ = SolidBase::Create(s->gdk_window());
}

// The compositor has told the surface its size (the layer shell's first
// configure): the base can show.
void OutputSurface::OnSizeAllocate(GtkWidget*, GdkRectangle* allocation, gpointer self) {
  auto* s = static_cast<OutputSurface*>(self);
  // Before the map the layer shell has no size for it yet.
  if (s->base_ && s->live() && gtk_widget_get_mapped(s->window_.get()))
    s->base_->show(allocation->width, allocation->height, s->base_pixel_);
}

gboolean OutputSurface::OnDraw(GtkWidget*, cairo_t* cr, gpointer self) {
  auto* s = static_cast<OutputSurface*>(self);
  cairo_save(cr);
  // In the output's real pixels: sharp at any scale, and the same pixels as
  // on an X screen of that size.
  const double scale = s->scale();
  // GTK's context counts logical pixels. Scaled by 1 / scale, one unit is one real pixel, so the
  // paint callback needs no knowledge of the scale.
  cairo_scale(cr, 1 / scale, 1 / scale);
  // Asked after the scaling, because cairo gives the rectangles in the current user space: they
  // come out in real pixels.
  const CairoRectangleListPtr list(cairo_copy_clip_rectangle_list(cr));
  // The status is an error when the clip cannot be told as rectangles; the whole clip is then
  // filled with black.
  if (list->status != CAIRO_STATUS_SUCCESS || !s->events_.paint || !s->live()) {
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
  } else {
    // live() is asked before each rectangle, so painting stops if quitting is set during a
    // callback.
    for (int i = 0; i < list->num_rectangles && s->live(); ++i) {
      const cairo_rectangle_t& r = list->rectangles[i];
      const PixelRect clip = OuterPixels(r.x, r.y, r.x + r.width, r.y + r.height);
      if (!clip.empty()) s->events_.paint(cr, clip);
    }
  }
  cairo_restore(cr);
  // TRUE keeps GTK's own draw handling from running after this one.
  return TRUE;
}

gboolean OutputSurface::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
  auto* s = static_cast<OutputSurface*>(self);
  if (s->live() && s->events_.key_down)
    s->events_.key_down(VirtualKeyFromKeyval(BaseKeyval(event)), ShiftFromState(event->state));
  // Handled even when nobody listens, so that GTK's own key bindings do not act on it.
  return TRUE;
}

gboolean OutputSurface::OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* s = static_cast<OutputSurface*>(self);
  // GDK adds a 2BUTTON/3BUTTON event after the second and third press: not a press.
  if (event->type != GDK_BUTTON_PRESS) return TRUE;
  const int button = ButtonFromGdk(event->button);
  const double scale = s->scale();
  // Button 0 stands for a GDK button that is not passed on. Positions are scaled up to real
  // pixels: 10.5 at scale 2 becomes 21.
  if (s->live() && button != 0 && s->events_.mouse_down)
    s->events_.mouse_down(button, ShiftFromState(event->state), event->x * scale, event->y * scale);
  return TRUE;
}

gboolean OutputSurface::OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* s = static_cast<OutputSurface*>(self);
  // No check of the event type here: GDK doubles presses only, not releases.
  const int button = ButtonFromGdk(event->button);
  const double scale = s->scale();
  if (s->live() && button != 0 && s->events_.mouse_up)
    s->events_.mouse_up(button, ShiftFromState(event->state), event->x * scale, event->y * scale);
  return TRUE;
}

gboolean OutputSurface::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
  auto* s = static_cast<OutputSurface*>(self);
  const double scale = s->scale();
  if (s->live() && s->events_.mouse_move)
    s->events_.mouse_move(ButtonsFromState(event->state), ShiftFromState(event->state),
                          event->x * scale, event->y * scale);
  return TRUE;
}

gboolean OutputSurface::OnDelete(GtkWidget*, GdkEvent*, gpointer) {
  // The compositor closed the surface (its output went): the monitor's end
  // drops it. Nothing ends.
  return TRUE;
}

}  // namespace toolkit::gtk::wayland
