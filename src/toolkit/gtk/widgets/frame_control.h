#pragma once
#include "toolkit/gtk/widgets/gtk_control.h"

namespace toolkit::gtk {

// A frame: a captioned border, and the layout of the controls that lie in it,
// which covers the whole frame.
class FrameControl : public GtkControl {
 public:
  explicit FrameControl(const ControlSite& site);
  void set_caption(const std::string& caption) override;
  // Where the controls placed in this frame go.
  GtkWidget* layout() const { return layout_; }

 private:
  GtkWidget* layout_;  // owned by the frame
};

}  // namespace toolkit::gtk
