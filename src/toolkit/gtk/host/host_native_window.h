#pragma once
#include <cairo.h>
#include <glib.h>

#include <memory>
#include <optional>

#include "toolkit/backend.h"
#include "toolkit/gtk/handles.h"
#include "toolkit/gtk/host/foreign_window.h"
#include "toolkit/gtk/host/scaled_canvas.h"
#include "toolkit/gtk/loop_state.h"
#include "toolkit/gtk/x11/x_canvas.h"

namespace toolkit::gtk {

// The display form's window when a screen-saver host owns the screen: the
// form paints into the host's window, which stays the host's. Placing,
// showing, raising, the pointer and the focus change nothing of it; the form
// is as large as the window and no input comes from it.
class HostNativeWindow final : public NativeWindow, private ForeignWindow::Observer {
 public:
  HostNativeWindow(WindowHost& host, ForeignWindow& window, std::shared_ptr<const LoopState> loop);
  HostNativeWindow(const HostNativeWindow&) = delete;
  HostNativeWindow& operator=(const HostNativeWindow&) = delete;
  ~HostNativeWindow() override;

  void set_geometry(const PixelRect&) override {}
  void set_title(const std::string&) override {}
  void set_visible(bool visible) override;
  void set_topmost() override {}
  void set_cursor(const CursorImage*) override {}
  void grab_focus() override {}
  void invalidate(const PixelRect& rect) override;
  void update() override;
  std::uintptr_t handle() const override { return window_.xid(); }

 private:
  void window_resized() override;
  void window_exposed(const PixelRect& rect) override;
  static gboolean PaintPending(gpointer self);
  void paint_pending();
  bool live() const { return !loop_->quitting && !window_.gone(); }
  void paint_exact(const cairo_region_t* region);
  // How the window shows a form that reaches beyond it, and which of the
  // form's pixels it shows.
  struct ScaledView {
    ScaleTransform at;
    PixelRect painted;
  };
  ScaledView ScaledViewOf(const PixelRect& reach) const;
  void paint_scaled(const ScaledView& view, const cairo_region_t* region);
  cairo_surface_t* window_surface();

  WindowHost& host_;
  ForeignWindow& window_;
  std::shared_ptr<const LoopState> loop_;
  bool visible_ = false;
  CairoRegionPtr pending_ = EmptyRegion();
  SourceId paint_idle_;
  std::unique_ptr<XCanvas> x_canvas_;
  CairoSurfacePtr direct_;  // when the visual is not the images' own
  // How the last paint was scaled, if it was: any other way repaints all.
  std::optional<ScaleTransform> scaled_at_;
  ScaledImages scaled_copies_;
};

}  // namespace toolkit::gtk
