/*
 * Spreads one client window over all outputs, with an OutputSurface on each: the surface on the
 * origin's output shows the client area, the others stay black and pass on window-level input.
 * Changes of monitors, geometry and visibility end in one idle call of sync(), which rebuilds the
 * list of surfaces. Invalidated rectangles gather in pending_ until paint_pending() gives them to
 * the surface or to an inset over it, depending on whether that surface has a solid base. The
 * inset belongs to the first surface and has to be dropped before that surface goes or changes.
 */
#include "toolkit/gtk/wayland/overlay_window.h"

#include <algorithm>
#include <utility>

#include "toolkit/graphics/canvas.h"
#include "toolkit/gtk/cursor_pixels.h"
#include "toolkit/gtk/origin_output.h"

namespace toolkit::gtk::wayland {

namespace {

// A monitor's size in real pixels.
PixelRect RealPixels(GdkMonitor* monitor) {
  GdkRectangle g;
  gdk_monitor_get_geometry(monitor, &g);
  const int scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
  return {0, 0, g.width * scale, g.height * scale};
}

// Strict comparisons: rectangles that merely share an edge do not intersect.
bool Intersects(const PixelRect& a, const PixelRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// A monitor's place in the layout, in logical pixels.
PixelRect LayoutRect(GdkMonitor* monitor) {
  GdkRectangle g;
  gdk_monitor_get_geometry(monitor, &g);
  return {g.x, g.y, g.width, g.height};
}

}  // namespace

OverlayWindow::OverlayWindow(WindowHost& host, OutputCover cover,
                             std::shared_ptr<const LoopState> loop)
    : host_(host), cover_(cover), loop_(std::move(loop)), display_(gdk_display_get_default()) {
  g_signal_connect(display_, "monitor-added", G_CALLBACK(OnMonitorsChanged), this);
  g_signal_connect(display_, "monitor-removed", G_CALLBACK(OnMonitorsChanged), this);
}

OverlayWindow::~OverlayWindow() {
  // The signals go first, so that no monitor change can schedule a sync on a dying object. The
  // inset then goes before the surfaces, since it was created on the first one's GDK window.
  g_signal_handlers_disconnect_by_data(display_, this);
  drop_inset();
  surfaces_.clear();
}

void OverlayWindow::OnMonitorsChanged(GdkDisplay*, GdkMonitor*, gpointer self) {
  static_cast<OverlayWindow*>(self)->schedule_sync();
}

void OverlayWindow::schedule_sync() {
  // One idle at a time: several requests before the loop runs end in a single sync() that reads
  // the latest state.
  if (!sync_idle_) sync_idle_.reset(g_idle_add_full(G_PRIORITY_DEFAULT, &Sync, this, nullptr));
}

gboolean OverlayWindow::Sync(gpointer self) {
  auto* w = static_cast<OverlayWindow*>(self);
  w->sync_idle_.release();  // GLib removes it as it returns
  w->sync();
  return G_SOURCE_REMOVE;
}

GdkMonitor* OverlayWindow::origin_monitor() const {
  std::vector<PixelRect> layout;
  for (int i = 0; i < gdk_display_get_n_monitors(display_); ++i)
    layout.push_back(LayoutRect(gdk_display_get_monitor(display_, i)));
  if (layout.empty()) return nullptr;
  return gdk_display_get_monitor(display_, static_cast<int>(OutputAtOrigin(layout)));
}

bool OverlayWindow::on_screen() const {
  // Until a geometry is set, the window counts as on screen.
  if (!geometry_) return true;
  GdkMonitor* first = origin_monitor();
  // The geometry is in real pixels from the top left of the origin's output, so only that output
  // is tested. A window lying wholly outside it gets no surfaces at all.
  return first && Intersects(*geometry_, RealPixels(first));
}

void OverlayWindow::sync() {
  std::vector<GdkMonitor*> wanted;
  if (wants_visible_ && live() && on_screen()) {
    GdkMonitor* origin = origin_monitor();
    // The origin's output leads the list, and this order carries over to surfaces_.
    wanted.push_back(origin);
    for (int i = 0; i < gdk_display_get_n_monitors(display_); ++i)
      if (GdkMonitor* m = gdk_display_get_monitor(display_, i); m != origin) wanted.push_back(m);
  }
  // Used below for comparing only, never dereferenced: its surface, and the reference that held
  // the monitor, may be gone by then.
  GdkMonitor* was_first = primary() ? primary()->monitor() : nullptr;
  // The inset stands on the first surface: gone with it or before it moves.
  if (wanted.empty() || wanted.front() != was_first) drop_inset();
  std::vector<std::unique_ptr<OutputSurface>> kept;
  for (GdkMonitor* m : wanted) {
    const auto it = std::find_if(surfaces_.begin(), surfaces_.end(),
                                 [m](const auto& s) { return s->monitor() == m; });
    if (it != surfaces_.end()) {
      kept.push_back(std::move(*it));
      // Erased at once, because the next search would call monitor() through the emptied pointer.
      surfaces_.erase(it);
    } else {
      kept.push_back(
          std::make_unique<OutputSurface>(m, cover_, title_, cursor_.get(), events_for(m), loop_));
    }
  }
  surfaces_ = std::move(kept);  // the surfaces of outputs gone go here
  // Set on every sync, as a kept surface may have become the first one or ceased to be it.
  for (const auto& s : surfaces_) s->set_base_pixel(s.get() == primary() ? host_.back_pixel() : 0);
  // Another output is first now: it shows the client area, the old one black.
  if (primary() && primary()->monitor() != was_first) {
    // This reaches the surfaces that GTK paints. One with a solid base ignores it, and
    // repaint_all() then queues the first surface's content for the inset.
    for (const auto& s : surfaces_) s->invalidate_all();
    repaint_all();
  }
}

void OverlayWindow::repaint_all() {
  if (!primary()) return;
  if (!primary()->solid_base()) {
    primary()->invalidate_all();
    return;
  }
  // On a solid base the whole output joins the pending batch as one rectangle, so it is painted
  // together with whatever else was invalidated.
  const PixelRect bounds = RealPixels(primary()->monitor());
  pending_.push_back(bounds);
  if (!paint_idle_)
    paint_idle_.reset(g_idle_add_full(G_PRIORITY_HIGH_IDLE, &PaintPending, this, nullptr));
}

void OverlayWindow::drop_inset() {
  // The handler has to go while the clock is still held; the clock belongs to GDK and can outlive
  // this object.
  if (frame_clock_) g_signal_handlers_disconnect_by_data(frame_clock_.get(), this);
  frame_clock_.reset();
  inset_.reset();
  // The plan has to forget its area too, or the next batch inside it would be planned for an inset
  // that no longer exists.
  plan_.reset();
}

SurfaceEvents OverlayWindow::events_for(GdkMonitor* monitor) {
  SurfaceEvents e;
  // Asked at each event, not once: a surface kept across a sync can change roles without getting
  // new callbacks.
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
    // The host paints in client pixels. With the geometry at (100, 50), a clip at (120, 60) is
    // handed on as (20, 10), and the translation puts the drawing back in its place.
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
    // A press on another output is reported by its button alone, without a position.
    if (first())
      host_.mouse_down(button, shift, x - at.x, y - at.y);
    else
      host_.window_mouse_down(button);
  };
  e.mouse_up = [this, first](int button, int shift, double x, double y) {
    const PixelRect at = geometry_.value_or(PixelRect{});
    if (first())
      host_.mouse_up(button, shift, x - at.x, y - at.y);
    else
      host_.window_mouse_up(button);
  };
  e.mouse_move = [this, first, monitor](int buttons, int shift, double x, double y) {
    const PixelRect at = geometry_.value_or(PixelRect{});
    if (first()) {
      host_.mouse_move(buttons, shift, x - at.x, y - at.y);
      return;
    }
    // x and y are changed in place to the first output's real pixels, so the client offset can be
    // taken off as above.
    to_client(monitor, x, y);
    host_.window_mouse_move(buttons, shift, x - at.x, y - at.y);
  };
  return e;
}

void OverlayWindow::to_client(GdkMonitor* monitor, double& x, double& y) const {
  if (!primary()) return;
  GdkRectangle first, other;
  gdk_monitor_get_geometry(primary()->monitor(), &first);
  gdk_monitor_get_geometry(monitor, &other);
  const double first_scale = std::max(1, gdk_monitor_get_scale_factor(primary()->monitor()));
  const double other_scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
  // The distance between the outputs is logical and is counted at the first one's scale; the
  // position within the other output is brought from its scale to the first's. With the first at 0
  // and scale 2, the other at 1920 and scale 1, x = 10 gives 1920 * 2 + 10 * 2 / 1 = 3860.
  x = (other.x - first.x) * first_scale + x * first_scale / other_scale;
  y = (other.y - first.y) * first_scale + y * first_scale / other_scale;
}

void OverlayWindow::set_geometry(const PixelRect& rect) {
  geometry_ = rect;
  drop_inset();  // what it shows stood elsewhere
  repaint_all();
  // The new place may lie on or off the origin's output, which decides whether there are surfaces
  // at all.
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
  // The surfaces hold references of their own; cursor_ is kept for those that sync() creates
  // later.
  for (const auto& s : surfaces_) s->set_cursor(cursor_.get());
}

void OverlayWindow::invalidate(const PixelRect& rect) {
  // Nothing is lost without a first surface: when one appears, sync() repaints everything.
  if (!primary() || rect.empty()) return;
  const PixelRect at = geometry_.value_or(PixelRect{});
  pending_.push_back(PixelRect{rect.x + at.x, rect.y + at.y, rect.width, rect.height});
  // Further calls before the idle runs only add to pending_, so they are planned as one batch.
  if (!paint_idle_)
    paint_idle_.reset(g_idle_add_full(G_PRIORITY_HIGH_IDLE, &PaintPending, this, nullptr));
}

gboolean OverlayWindow::PaintPending(gpointer self) {
  auto* w = static_cast<OverlayWindow*>(self);
  w->paint_idle_.release();  // GLib removes it as it returns
  w->paint_pending();
  return G_SOURCE_REMOVE;
}

// Until this has run after a move, take() leaves changes inside the new area to the window, as the
// inset is not in place yet.
void OverlayWindow::OnWindowFrame(GdkFrameClock*, gpointer self) {
  static_cast<OverlayWindow*>(self)->plan_.window_shown();
}

void OverlayWindow::paint_pending() {
  // Painted now: the idle that would have painted them is not needed.
  paint_idle_.reset();
  // Emptied before painting starts, so that whatever is invalidated meanwhile begins a new batch
  // instead of changing this one.
  const std::vector<PixelRect> rects = std::exchange(pending_, {});
  if (!primary() || rects.empty()) return;
  if (SolidBase* base = primary()->solid_base()) {
    paint_on_base(rects, *base);
    return;
  }
  // A full-screen window has no inset, nor is one tried again after its creation has failed once.
  if (cover_ != OutputCover::kOverlayLayer || inset_fails_) {
    for (const PixelRect& r : rects) primary()->invalidate(r);
    return;
  }
  const int scale = std::max(1, gdk_monitor_get_scale_factor(primary()->monitor()));
  const InsetStep step = plan_.take(rects, RealPixels(primary()->monitor()), scale);
  for (const PixelRect& r : step.window) primary()->invalidate(r);
  if (step.move) {
    // A move to an empty area means the batch covered the whole output, which the window draws
    // alone.
    if (plan_.area().empty()) {
      drop_inset();
    } else {
      if (!inset_) {
        GdkWindow* under = primary()->gdk_window();
        inset_ = SayingSubsurface::Create(under);
        if (!inset_) {
          // Everything on the surface itself, as dear as that is.
          inset_fails_ = true;
          // The window's part of this step, invalidated above, already holds the whole batch, so
          // returning here loses nothing.
          plan_.reset();
          return;
        }
        // The surface commits its frames after painting: from its next
        // one the inset stands where it was moved to.
        frame_clock_.reset(GDK_FRAME_CLOCK(g_object_ref(gdk_window_get_frame_clock(under))));
        g_signal_connect_after(frame_clock_.get(), "after-paint", G_CALLBACK(OnWindowFrame), this);
      }
      inset_->move(plan_.area(), scale);
    }
  }
  // After a move step.inset is empty: the window draws that batch, and the inset is drawn into
  // only by later ones that fall inside its area.
  if (inset_ && !step.inset.empty()) inset_->draw(step.inset, inset_paint());
}

void OverlayWindow::paint_on_base(const std::vector<PixelRect>& rects, SolidBase& base) {
  const PixelRect bounds = RealPixels(primary()->monitor());
  const int scale = std::max(1, gdk_monitor_get_scale_factor(primary()->monitor()));
  const PixelRect at = geometry_.value_or(PixelRect{});
  // Outside what the host paints the base shows its back colour already.
  std::optional<PixelRect> painted =
      host_.painted_bounds({bounds.x - at.x, bounds.y - at.y, bounds.width, bounds.height});
  // The host speaks in client pixels: the geometry's corner is taken off the question and added
  // back to the answer.
  if (painted) *painted = {painted->x + at.x, painted->y + at.y, painted->width, painted->height};
  // Without an inset the current area is empty, so any area to show differs from it and leads to a
  // place().
  const BaseStep step =
      PlanOnBase(rects, painted, inset_ ? inset_->area() : PixelRect{}, bounds, scale);
  // Nothing is painted within the output, so the base alone gives the right picture.
  if (step.area.empty()) {
    drop_inset();
    return;
  }
  if (!inset_) {
    inset_ = SayingSubsurface::Create(primary()->gdk_window());
    if (!inset_) {
      // GTK paints the window itself then, as dear as that is.
      primary()->paint_itself();
      // paint_itself() has destroyed the object that base refers to, so base must not be touched
      // from here on.
      return;
    }
  }
  if (step.place)
    inset_->place(step.area, scale, inset_paint(), base);
  else if (!step.changed.empty())
    inset_->draw(step.changed, inset_paint());
}

SayingSubsurface::Paint OverlayWindow::inset_paint() {
  return [this](cairo_t* cr, const PixelRect& rect) {
    const PixelRect at = geometry_.value_or(PixelRect{});
    // Geometry and area are read when the callback runs, not when it is made.
    const PixelRect& area = inset_->area();
    // Moves from client pixels to the inset's own. With the geometry at x = 100 and the area at
    // 200, the inset's pixel 5 is client pixel 200 + 5 - 100 = 105, and the shift of -100 brings
    // it back to 5.
    cairo_translate(cr, at.x - area.x, at.y - area.y);
    CairoCanvas canvas(cr);
    host_.paint(canvas,
                PixelRect{area.x + rect.x - at.x, area.y + rect.y - at.y, rect.width, rect.height});
  };
}

}  // namespace toolkit::gtk::wayland
