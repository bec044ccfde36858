#pragma once
#include <functional>
#include <memory>
#include <string>

#include "toolkit/gtk/core/window_system.h"
#include "toolkit/gtk/monitors.h"
#include "toolkit/gtk/wayland_way.h"

namespace toolkit::gtk {

// Natively on a Wayland compositor, which stacks and focuses every window
// itself: the display is the Wayland way's, every other window GTK's own.
class WaylandWindowSystem final : public WindowSystem {
 public:
  using MessageBox = std::function<void(const std::string& text, const std::string& title,
                                        double dpi, const LoopState&)>;
  using QuestionBox =
      std::function<bool(const std::string& text, const std::string& title, const std::string& yes,
                         const std::string& no, double dpi, const LoopState&)>;

  // `overlay_layer`: the display goes on the compositor's overlay layer,
  // else full screen on each output.
  WaylandWindowSystem(WaylandWay wayland, bool overlay_layer, std::shared_ptr<Monitors> monitors,
                      MessageBox message_box, QuestionBox question_box);

  std::unique_ptr<NativeWindow> create_window(WindowHost& host, WindowStyle style,
                                              std::shared_ptr<const LoopState> loop) override;
  void message_box(const std::string& text, const std::string& title, double dpi,
                   const LoopState& loop) override;
  bool question_box(const std::string& text, const std::string& title, const std::string& yes,
                    const std::string& no, double dpi, const LoopState& loop) override;
  // No program's titles can be looked up: the session's mark finds another
  // start.
  bool find_top_level_window(const std::string&) override { return false; }
  int dpi_scale() const override;

 private:
  WaylandWay wayland_;
  bool overlay_layer_;
  std::shared_ptr<Monitors> monitors_;
  MessageBox message_box_;
  QuestionBox question_box_;
};

}  // namespace toolkit::gtk
