#pragma once
#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/backend.h"
#include "toolkit/gtk/gobject_ptr.h"
#include "toolkit/gtk/handles.h"
#include "toolkit/gtk/loop_state.h"
#include "toolkit/gtk/wayland/inset_plan.h"
#include "toolkit/gtk/wayland/output_surface.h"
#include "toolkit/gtk/wayland/saying_subsurface.h"

namespace toolkit::gtk::wayland {

// The full-screen display drawn natively on Wayland: while shown, a surface
// over every output, the host's client area on the output at the layout's
// origin and every other one black, its input the window's own. Outputs that
// come and go are covered and let go. Geometry is relative to the origin's
// output, in its real pixels; a window placed beyond that output is not
// shown, as it would not be seen on X11 either.
class OverlayWindow : public NativeWindow {
 public:
  OverlayWindow(WindowHost& host, OutputCover cover, std::shared_ptr<const LoopState> loop);
  OverlayWindow(const OverlayWindow&) = delete;
  OverlayWindow& operator=(const OverlayWindow&) = delete;
  ~OverlayWindow() override;

  void set_geometry(const PixelRect& rect) override;
  void set_title(const std::string& title) override;
  void set_visible(bool visible) override;
  void set_topmost() override {}  // the overlay stands above everything anyway
  void set_cursor(const CursorImage* cursor) override;
  void grab_focus() override {}  // each surface takes the keyboard as it maps
  void invalidate(const PixelRect& rect) override;
  void update() override { paint_pending(); }
  std::uintptr_t handle() const override { return reinterpret_cast<std::uintptr_t>(this); }

 private:
  static gboolean Sync(gpointer self);
  static void OnMonitorsChanged(GdkDisplay*, GdkMonitor*, gpointer self);
  void schedule_sync();
  // The surfaces that the window should have now: made or dropped.
  void sync();
  bool on_screen() const;
  bool live() const { return !loop_->quitting; }
  // The surface that shows the client area, if shown.
  OutputSurface* primary() const { return surfaces_.empty() ? nullptr : surfaces_.front().get(); }
  SurfaceEvents events_for(GdkMonitor* monitor);
  // Where a point of another output's surface lies from the client area's
  // origin, in real pixels.
  void to_client(GdkMonitor* monitor, double& x, double& y) const;

  // The output that shows the client area: the one at the layout's origin.
  GdkMonitor* origin_monitor() const;
  static gboolean PaintPending(gpointer self);
  static void OnWindowFrame(GdkFrameClock*, gpointer self);
  // The rectangles invalidated since the loop last ran, drawn on the inset
  // where they fall inside it and on the surface under it otherwise.
  void paint_pending();
  // On a base of one colour, where GTK paints nothing: the inset stands over
  // everything painted and draws every change.
  void paint_on_base(const std::vector<PixelRect>& rects, SolidBase& base);
  // The client area to be shown whole again (it stands elsewhere now).
  void repaint_all();
  void drop_inset();
  SayingSubsurface::Paint inset_paint();

  WindowHost& host_;
  OutputCover cover_;
  std::shared_ptr<const LoopState> loop_;
  GdkDisplay* display_;
  std::string title_;
  std::optional<PixelRect> geometry_;
  GObjectPtr<GdkCursor> cursor_;
  bool wants_visible_ = false;
  SourceId sync_idle_;
  // The first is on the origin's monitor; the others follow in GDK's order.
  std::vector<std::unique_ptr<OutputSurface>> surfaces_;
  std::vector<PixelRect> pending_;  // real pixels of the origin's output
  SourceId paint_idle_;
  // Over the first surface where the fade ticks draw, and where it stands.
  std::unique_ptr<SayingSubsurface> inset_;
  InsetPlan plan_;
  bool inset_fails_ = false;               // the compositor lacks what it needs
  GObjectPtr<GdkFrameClock> frame_clock_;  // the first surface's, while the inset is there
};

}  // namespace toolkit::gtk::wayland
