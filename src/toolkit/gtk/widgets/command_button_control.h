#pragma once
#include "toolkit/gtk/widgets/gtk_control.h"

namespace toolkit::gtk {

// A push button; a graphical one shows its face colour.
class CommandButtonControl : public GtkControl {
 public:
  explicit CommandButtonControl(const ControlSite& site);
  ~CommandButtonControl() override;
  void set_caption(const std::string& caption) override;
  void set_face_color(std::optional<std::uint32_t> pixel) override;

 private:
  static void OnClicked(GtkButton*, gpointer self);

  SignalConnection clicked_;
  GObjectPtr<GtkCssProvider> face_;  // on the button alone, while it has a face colour
};

}  // namespace toolkit::gtk
