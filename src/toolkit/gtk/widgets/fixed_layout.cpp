/*
 * Defines a GTK container class that keeps one rectangle beside each child and hands it out when
 * GTK allocates sizes. Putting or moving a child only records the rectangle and lets GTK schedule
 * a pass; SizeAllocate later reads it back and places the child. The vector of children is what
 * the callbacks and the public functions share, so an entry must be added and erased together with
 * the parent link.
 */
#include "toolkit/gtk/widgets/fixed_layout.h"

#include <algorithm>
#include <vector>

namespace toolkit::gtk {

namespace {

struct Child {
  GtkWidget* widget;
  PixelRect rect;
};

// GLib allocates and frees instances as plain memory: init and finalize stand
// in for the children's constructor and destructor.
struct SorazumiFixedLayout {
  GtkContainer parent;
  std::vector<Child>* children;
};

struct SorazumiFixedLayoutClass {
  GtkContainerClass parent_class;
};

GType sorazumi_fixed_layout_get_type();
// Defines the type function declared above and the parent class pointer that Finalize chains to.
// The macro finds the init and class_init functions by their names, so these must keep the prefix.
G_DEFINE_TYPE(SorazumiFixedLayout, sorazumi_fixed_layout, GTK_TYPE_CONTAINER)

SorazumiFixedLayout* AsLayout(gpointer p) {
  return G_TYPE_CHECK_INSTANCE_CAST(p, sorazumi_fixed_layout_get_type(), SorazumiFixedLayout);
}

// The pointer goes into the vector, so it holds only until the next put or remove.
Child* Find(SorazumiFixedLayout* layout, GtkWidget* widget) {
  for (Child& c : *layout->children)
    if (c.widget == widget) return &c;
  return nullptr;
}

void sorazumi_fixed_layout_init(SorazumiFixedLayout* layout) {
  layout->children = new std::vector<Child>;
  // Has to be set before realizing, as GTK would otherwise treat the parent's window as this
  // widget's own.
  gtk_widget_set_has_window(GTK_WIDGET(layout), TRUE);
}

void Finalize(GObject* object) {
  // Not earlier than finalize: when the container is destroyed, GTK still walks and removes the
  // children through Forall and Remove, which read this vector.
  delete AsLayout(object)->children;
  G_OBJECT_CLASS(sorazumi_fixed_layout_parent_class)->finalize(object);
}

void Realize(GtkWidget* widget) {
  gtk_widget_set_realized(widget, TRUE);
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  GdkWindowAttr attributes{};
  attributes.window_type = GDK_WINDOW_CHILD;
  attributes.x = a.x;
  attributes.y = a.y;
  attributes.width = a.width;
  attributes.height = a.height;
  attributes.wclass = GDK_INPUT_OUTPUT;
  attributes.visual = gtk_widget_get_visual(widget);
  attributes.event_mask = gtk_widget_get_events(widget) | GDK_EXPOSURE_MASK;
  GdkWindow* window = gdk_window_new(gtk_widget_get_parent_window(widget), &attributes,
                                     GDK_WA_X | GDK_WA_Y | GDK_WA_VISUAL);
  gtk_widget_set_window(widget, window);
  // Ties the GDK window to this widget, so that GTK routes the window's events here.
  gtk_widget_register_window(widget, window);
}

// Nothing asked of the children: the layout is as large as it is told.
void PreferredSize(GtkWidget*, gint* minimum, gint* natural) { *minimum = *natural = 0; }

void SizeAllocate(GtkWidget* widget, GtkAllocation* allocation) {
  gtk_widget_set_allocation(widget, allocation);
  // Before realizing there is no window to move; Realize takes its place from the allocation
  // stored above.
  if (gtk_widget_get_realized(widget))
    gdk_window_move_resize(gtk_widget_get_window(widget), allocation->x, allocation->y,
                           allocation->width, allocation->height);
  for (const Child& c : *AsLayout(widget)->children) {
    if (!gtk_widget_get_visible(c.widget)) continue;
    // GTK wants every allocation preceded by a size request.
    GtkRequisition unused;
    gtk_widget_get_preferred_size(c.widget, &unused, nullptr);
    // The children's allocations count from this window's corner.
    GtkAllocation child{c.rect.x, c.rect.y, std::max(c.rect.width, 1), std::max(c.rect.height, 1)};
    // At least one pixel each way: a child put with an empty rectangle gets 1 by 1 at the corner
    // until it is moved.
    gtk_widget_size_allocate(c.widget, &child);
  }
}

// The plain gtk_container_add path: the child starts with an empty rectangle and waits for
// FixedLayoutMove.
void Add(GtkContainer* container, GtkWidget* child) {
  FixedLayoutPut(GTK_WIDGET(container), child, {});
}

void Remove(GtkContainer* container, GtkWidget* child) {
  auto* children = AsLayout(container)->children;
  const auto it = std::find_if(children->begin(), children->end(),
                               [&](const Child& c) { return c.widget == child; });
  if (it == children->end()) return;
  // Read first, as unparenting drops the container's reference and may free the child. After that
  // only the iterator is used.
  const bool was_visible = gtk_widget_get_visible(child);
  gtk_widget_unparent(child);
  children->erase(it);
  if (was_visible) gtk_widget_queue_allocate(GTK_WIDGET(container));
}

void Forall(GtkContainer* container, gboolean, GtkCallback callback, gpointer data) {
  // A callback may remove children: walk a copy, skipping those already gone.
  SorazumiFixedLayout* layout = AsLayout(container);
  const std::vector<Child> children = *layout->children;
  for (const Child& c : children)
    if (Find(layout, c.widget)) callback(c.widget, data);
}

GType ChildType(GtkContainer*) { return GTK_TYPE_WIDGET; }

void sorazumi_fixed_layout_class_init(SorazumiFixedLayoutClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = Finalize;
  GtkWidgetClass* widget = GTK_WIDGET_CLASS(klass);
  widget->realize = Realize;
  widget->get_preferred_width = PreferredSize;
  widget->get_preferred_height = PreferredSize;
  widget->size_allocate = SizeAllocate;
  GtkContainerClass* container = GTK_CONTAINER_CLASS(klass);
  container->add = Add;
  container->remove = Remove;
  container->forall = Forall;
  container->child_type = ChildType;
}

}  // namespace

GtkWidget* FixedLayoutNew() {
  return GTK_WIDGET(g_object_new(sorazumi_fixed_layout_get_type(), nullptr));
}

void FixedLayoutPut(GtkWidget* layout, GtkWidget* child, const PixelRect& rect) {
  // Recorded before the parent is set, so the entry is there for whatever GTK does on parenting.
  // The child must have no parent yet; a floating one becomes the container's.
  AsLayout(layout)->children->push_back(Child{child, rect});
  gtk_widget_set_parent(child, layout);
}

void FixedLayoutMove(GtkWidget* layout, GtkWidget* child, const PixelRect& rect) {
  Child* c = Find(AsLayout(layout), child);
  if (!c || c->rect == rect) return;
  c->rect = rect;
  // A hidden child needs no pass now: showing it queues one, which picks up the new rectangle.
  if (gtk_widget_get_visible(child)) gtk_widget_queue_allocate(layout);
}

bool FixedLayoutChildCovers(GtkWidget* layout, double x, double y, GtkWidget* except) {
  for (const Child& c : *AsLayout(layout)->children) {
    if (c.widget == except || !gtk_widget_get_visible(c.widget)) continue;
    const PixelRect& r = c.rect;
    // Right and bottom edges are outside: x 10 with width 5 covers 10 up to but not including 15,
    // so neighbours that touch don't both claim a point.
    if (x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height) return true;
  }
  return false;
}

}  // namespace toolkit::gtk
