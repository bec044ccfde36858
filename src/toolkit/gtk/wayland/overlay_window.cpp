/*
 * Presents one host window as a row of OutputSurfaces, one for each monitor while it is to be
 * seen. set_visible, set_geometry and GDK's monitor signals queue an idle call, in which sync
 * brings surfaces_ into line with the state at that time. Paint and pointer events come back
 * through the closures of events_for, which shift them by the geometry's origin before the host
 * gets them. Invalidations go to the first surface, or to a subsurface over it when the same
 * rectangle comes twice running.
 */
#include "toolkit/gtk/wayland/overlay_window.h"

#include <algorithm>
#include <utility>

#include "toolkit/graphics/canvas.h"
#include "toolkit/gtk/cursor_pixels.h"

namespace toolkit::gtk::wayland {

namespace {

// A monitor's size in real pixels.
PixelRect RealPixels(GdkMonitor* monitor) {
  GdkRectangle g;
  gdk_monitor_get_geometry(monitor, &g);
  const int scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
  return {0, 0, g.width * scale, g.height * scale};
}

// Rectangles that merely touch do not intersect: a window at x 1920 is off an output 1920 wide.
bool Intersects(const PixelRect& a, const PixelRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Rounds down to a multiple of `s` for negative values too, where plain division would round
// toward zero: -5 with `s` 2 gives -6. OnGrid negates before and after to round up, so 5 gives 6.
int FloorTo(int v, int s) { return (v >= 0 ? v / s : -((-v + s - 1) / s)) * s; }

// `r` clipped to `bounds` and taken out to whole logical pixels of scale `s`.
PixelRect OnGrid(const PixelRect& r, const PixelRect& bounds, int s) {
  const int x0 = std::max(r.x, bounds.x);
  const int y0 = std::max(r.y, bounds.y);
  const int x1 = std::min(r.x + r.width, bounds.x + bounds.width);
  const int y1 = std::min(r.y + r.height, bounds.y + bounds.height);
  if (x1 <= x0 || y1 <= y0) return {};
  const int gx0 = FloorTo(x0, s);
  const int gy0 = FloorTo(y0, s);
  const int gx1 = -FloorTo(-x1, s);
  const int gy1 = -FloorTo(-y1, s);
  return {gx0, gy0, gx1 - gx0, gy1 - gy0};
}

}  // namespace

OverlayWindow::OverlayWindow(WindowHost& host, OutputCover cover,
                             std::shared_ptr<const LoopState> loop)
    : host_(host), cover_(cover), loop_(std::move(loop)), display_(gdk_display_get_default()) {
  g_signal_connect(display_, "monitor-added", G_CALLBACK(OnMonitorsChanged), this);
  g_signal_connect(display_, "monitor-removed", G_CALLBACK(OnMonitorsChanged), this);
}

OverlayWindow::~OverlayWindow() {
  g_signal_handlers_disconnect_by_data(display_, this);
  // A call still pending would run with a pointer to the destroyed object.
  if (sync_idle_ != 0) g_source_remove(sync_idle_);
  inset_.reset();
  surfaces_.clear();
}

void OverlayWindow::OnMonitorsChanged(GdkDisplay*, GdkMonitor*, gpointer self) {
  static_cast<OverlayWindow*>(self)->schedule_sync();
}

void OverlayWindow::schedule_sync() {
  // One pending call is enough, as sync reads the state when it runs.
  if (sync_idle_ == 0) sync_idle_ = g_idle_add_full(G_PRIORITY_DEFAULT, &Sync, this, nullptr);
}

gboolean OverlayWindow::Sync(gpointer self) {
  auto* w = static_cast<OverlayWindow*>(self);
  // Cleared before sync, so that a request made during it queues a new call and the destructor
  // does not remove a source already finished.
  w->sync_idle_ = 0;
  w->sync();
  return G_SOURCE_REMOVE;
}

bool OverlayWindow::on_screen() const {
  if (!geometry_) return true;
  GdkMonitor* first = gdk_display_get_monitor(display_, 0);
  return first && Intersects(*geometry_, RealPixels(first));
}

void OverlayWindow::sync() {
  std::vector<GdkMonitor*> wanted;
  // When hidden, quitting or off the first output, `wanted` stays empty and every surface is
  // dropped.
  if (wants_visible_ && live() && on_screen())
    for (int i = 0; i < gdk_display_get_n_monitors(display_); ++i)
      wanted.push_back(gdk_display_get_monitor(display_, i));
  // Later it is compared by address and not dereferenced, as the surface that held a reference to
  // it may be gone.
  GdkMonitor* was_first = primary() ? primary()->monitor() : nullptr;
  std::vector<std::unique_ptr<OutputSurface>> kept;
  for (GdkMonitor* m : wanted) {
    const auto it = std::find_if(surfaces_.begin(), surfaces_.end(),
                                 [m](const auto& s) { return s->monitor() == m; });
    if (it != surfaces_.end()) {
      kept.push_back(std::move(*it));
      // The entry just moved from is null, and the search for the next monitor would dereference
      // it.
      surfaces_.erase(it);
    } else {
      kept.push_back(
          std::make_unique<OutputSurface>(m, cover_, title_, cursor_.get(), events_for(m), loop_));
    }
  }
  surfaces_ = std::move(kept);  // the surfaces of outputs gone go here
  if (!primary()) drop_inset();
  // Another output is first now: it shows the client area, the old one black.
  if (primary() && primary()->monitor() != was_first) {
    drop_inset();
    for (const auto& s : surfaces_) s->invalidate_all();
  }
}

void OverlayWindow::drop_inset() {
  inset_.reset();
  last_invalid_.reset();
}

SurfaceEvents OverlayWindow::events_for(GdkMonitor* monitor) {
  SurfaceEvents e;
  // Asked at each event, so a surface that becomes first when another output goes needs no new
  // callbacks.
  const auto first = [this, monitor] { return primary() && primary()->monitor() == monitor; };
  e.paint = [this, first](cairo_t* cr, const PixelRect& clip) {
    if (!first()) {
      cairo_save(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_rectangle(cr, clip.x, clip.y, clip.width, clip.height);
      cairo_fill(cr);
      cairo_restore(cr);
      return;
    }
    const PixelRect at = geometry_.value_or(PixelRect{});
    cairo_save(cr);
    cairo_translate(cr, at.x, at.y);
    CairoCanvas canvas(cr);
    host_.paint(canvas, PixelRect{clip.x - at.x, clip.y - at.y, clip.width, clip.height});
    cairo_restore(cr);
  };
  e.key_down = [this, first](int key, int shift) {
    if (first())
      host_.key_down(key, shift);
    else
      host_.window_key_down(key, shift);
  };
  e.mouse_down = [this, first](int button, int shift, double x, double y) {
    const PixelRect at = geometry_.value_or(PixelRect{});
    if (first()) host_.mouse_down(button, shift, x - at.x, y - at.y);
  };
  e.mouse_up = [this, first](int button, int shift, double x, double y) {
    const PixelRect at = geometry_.value_or(PixelRect{});
    if (first()) host_.mouse_up(button, shift, x - at.x, y - at.y);
  };
  e.mouse_move = [this, first, monitor](int buttons, int shift, double x, double y) {
    const PixelRect at = geometry_.value_or(PixelRect{});
    if (first()) {
      host_.mouse_move(buttons, shift, x - at.x, y - at.y);
      return;
    }
    to_client(monitor, x, y);
    host_.window_mouse_move(buttons, shift, x - at.x, y - at.y);
  };
  return e;
}

// With the first output at x 0 and scale 2, and another at x 1920 and scale 1, the other's point
// 100 becomes 1920 * 2 + 100 * 2 / 1 = 4040. The caller then subtracts the geometry's origin.
void OverlayWindow::to_client(GdkMonitor* monitor, double& x, double& y) const {
  if (!primary()) return;
  GdkRectangle first, other;
  gdk_monitor_get_geometry(primary()->monitor(), &first);
  gdk_monitor_get_geometry(monitor, &other);
  const double first_scale = std::max(1, gdk_monitor_get_scale_factor(primary()->monitor()));
  const double other_scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
  x = (other.x - first.x) * first_scale + x * first_scale / other_scale;
  y = (other.y - first.y) * first_scale + y * first_scale / other_scale;
}

void OverlayWindow::set_geometry(const PixelRect& rect) {
  geometry_ = rect;
  // The painting origin moves with the geometry, so everything is redrawn; the sync is for a move
  // on to or off the output.
  if (primary()) primary()->invalidate_all();
  schedule_sync();
}

void OverlayWindow::set_title(const std::string& title) {
  title_ = title;
  for (const auto& s : surfaces_) s->set_title(title);
}

// Shown and hidden once the caller returns to the loop, in the last state
// asked, as on X11: a show, hide and show in one handler maps once.
void OverlayWindow::set_visible(bool visible) {
  wants_visible_ = visible;
  schedule_sync();
}

void OverlayWindow::set_cursor(const CursorImage* cursor) {
  cursor_.reset();
  if (cursor) cursor_ = MakeGdkCursor(display_, *cursor);
  for (const auto& s : surfaces_) s->set_cursor(cursor_.get());
}

void OverlayWindow::invalidate(const PixelRect& rect) {
  if (!primary() || rect.empty()) return;
  const PixelRect at = geometry_.value_or(PixelRect{});
  invalidate_surface(PixelRect{rect.x + at.x, rect.y + at.y, rect.width, rect.height});
}

void OverlayWindow::invalidate_surface(const PixelRect& r) {
  // For requests A, A, B on the overlay layer, the second goes to the inset, the first and B to
  // the surface.
  const bool again = last_invalid_ && *last_invalid_ == r;
  last_invalid_ = r;
  const int scale = std::max(1, gdk_monitor_get_scale_factor(primary()->monitor()));
  if (again && cover_ == OutputCover::kOverlayLayer) {
    const PixelRect area = OnGrid(r, RealPixels(primary()->monitor()), scale);
    // Create may give null, as before the surface is realized; the request then falls through to
    // the surface, and the next repeat tries again.
    if (!inset_ && !area.empty()) inset_ = SayingSubsurface::Create(primary()->gdk_window());
    if (inset_ && !area.empty()) {
      // A copy, because area() refers to the field that show overwrites.
      const PixelRect was = inset_->area();
      inset_->show(area, scale, inset_paint(area));
      // A new place takes effect with the window's next frame, which shows
      // again what lay under the old one.
      if (!(was == area)) {
        if (!was.empty()) primary()->invalidate(was);
        // Needed the first time too, when `was` is empty: the window's frame is what puts the
        // subsurface in place.
        primary()->invalidate(area);
      }
      return;
    }
  }
  primary()->invalidate(r);
  // The inset hides the surface beneath it, so a change under it has to be drawn on the inset as
  // well.
  if (inset_ && Intersects(r, inset_->area()))
    inset_->show(inset_->area(), scale, inset_paint(inset_->area()));
}

SayingSubsurface::Paint OverlayWindow::inset_paint(const PixelRect& area) {
  return [this, area](cairo_t* cr) {
    const PixelRect at = geometry_.value_or(PixelRect{});
    // The inset's top left is the surface's (area.x, area.y), hence the shift back by that much.
    cairo_translate(cr, at.x - area.x, at.y - area.y);
    CairoCanvas canvas(cr);
    host_.paint(canvas, PixelRect{area.x - at.x, area.y - at.y, area.width, area.height});
  };
}

}  // namespace toolkit::gtk::wayland
