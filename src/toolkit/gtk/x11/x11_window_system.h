#pragma once
#include <memory>
#include <string>

#include "toolkit/gtk/core/window_system.h"
#include "toolkit/gtk/monitors.h"

namespace toolkit::gtk {

// On an X server: X11's own, or a Wayland compositor's XWayland.
class X11WindowSystem final : public WindowSystem {
 public:
  // `session_scale`: GDK's window scale for the session (GDK_SCALE, the
  // desktop's), which the backend holds at one.
  X11WindowSystem(std::shared_ptr<Monitors> monitors, int session_scale);

  std::unique_ptr<NativeWindow> create_window(WindowHost& host, WindowStyle style,
                                              std::shared_ptr<const LoopState> loop) override;
  void message_box(const std::string& text, const std::string& title, double dpi,
                   const LoopState& loop) override;
  bool question_box(const std::string& text, const std::string& title, const std::string& yes,
                    const std::string& no, double dpi, const LoopState& loop) override;
  bool find_top_level_window(const std::string& title) override;
  // Geometry is in the screen's pixels: the session's scale, which other GTK
  // windows take, goes into the resolution instead.
  int dpi_scale() const override { return session_scale_; }

 private:
  std::shared_ptr<Monitors> monitors_;
  int session_scale_;
};

}  // namespace toolkit::gtk
