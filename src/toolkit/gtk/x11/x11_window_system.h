#pragma once
#include <memory>
#include <string>

#include "toolkit/gtk/core/window_system.h"
#include "toolkit/gtk/monitors.h"

namespace toolkit::gtk {

// On an X server: X11's own, or a Wayland compositor's XWayland.
class X11WindowSystem final : public WindowSystem {
 public:
  explicit X11WindowSystem(std::shared_ptr<Monitors> monitors);

  std::unique_ptr<NativeWindow> create_window(WindowHost& host, WindowStyle style,
                                              std::shared_ptr<const LoopState> loop) override;
  void message_box(const std::string& text, const std::string& title,
                   const LoopState& loop) override;
  bool question_box(const std::string& text, const std::string& title, const std::string& yes,
                    const std::string& no, const LoopState& loop) override;
  bool find_top_level_window(const std::string& title) override;
  // Geometry is in the screen's pixels.
  int dpi_scale() const override { return 1; }

 private:
  std::shared_ptr<Monitors> monitors_;
};

}  // namespace toolkit::gtk
