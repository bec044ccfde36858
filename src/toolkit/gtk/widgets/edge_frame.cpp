#include "toolkit/gtk/widgets/edge_frame.h"

namespace toolkit::gtk {

namespace {

struct SorazumiEdgeFrame {
  GtkFrame parent;
};

struct SorazumiEdgeFrameClass {
  GtkFrameClass parent_class;
};

GType sorazumi_edge_frame_get_type();
G_DEFINE_TYPE(SorazumiEdgeFrame, sorazumi_edge_frame, GTK_TYPE_FRAME)

void sorazumi_edge_frame_init(SorazumiEdgeFrame*) {}

// GTK 3 places the caption and the border from compute_child_allocation's
// answer, and the child inside the border whatever it answers: the frame lays
// itself out as usual, then the child gets the whole of it.
void SizeAllocate(GtkWidget* widget, GtkAllocation* allocation) {
  GTK_WIDGET_CLASS(sorazumi_edge_frame_parent_class)->size_allocate(widget, allocation);
  GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget));
  if (!child || !gtk_widget_get_visible(child)) return;
  GtkAllocation whole = *allocation;
  gtk_widget_size_allocate(child, &whole);
  GtkAllocation clip, child_clip;
  gtk_widget_get_clip(widget, &clip);
  gtk_widget_get_clip(child, &child_clip);
  gdk_rectangle_union(&clip, &child_clip, &clip);
  gtk_widget_set_clip(widget, &clip);
}

void sorazumi_edge_frame_class_init(SorazumiEdgeFrameClass* klass) {
  GTK_WIDGET_CLASS(klass)->size_allocate = SizeAllocate;
}

}  // namespace

GtkWidget* EdgeFrameNew() {
  return GTK_WIDGET(g_object_new(sorazumi_edge_frame_get_type(), nullptr));
}

}  // namespace toolkit::gtk
