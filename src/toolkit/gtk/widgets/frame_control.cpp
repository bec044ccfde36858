#include "toolkit/gtk/widgets/frame_control.h"

#include "toolkit/gtk/widgets/edge_frame.h"
#include "toolkit/gtk/widgets/fixed_layout.h"

namespace toolkit::gtk {

FrameControl::FrameControl(const ControlSite& site)
    : GtkControl(site, EdgeFrameNew(), nullptr), layout_(FixedLayoutNew()) {
  gtk_container_add(GTK_CONTAINER(widget()), layout_);
  gtk_widget_show(layout_);
}

void FrameControl::set_caption(const std::string& caption) {
  // An empty caption leaves the border whole, as no label at all does.
  gtk_frame_set_label(GTK_FRAME(widget()), caption.empty() ? nullptr : caption.c_str());
}

}  // namespace toolkit::gtk
