#pragma once
#include <cairo.h>
#include <gtk/gtk.h>

#include <memory>
#include <utility>

namespace toolkit::gtk {

// Owning pointers for the C objects of GLib, GDK, GTK, Pango and Cairo.
// Members declared in creation order are released in reverse order by C++
// itself.
template <typename T, void (*Release)(T*)>
struct Releaser {
  void operator()(T* p) const {
    if (p) Release(p);
  }
};

using CairoPtr = std::unique_ptr<cairo_t, Releaser<cairo_t, cairo_destroy>>;
using CairoRegionPtr =
    std::unique_ptr<cairo_region_t, Releaser<cairo_region_t, cairo_region_destroy>>;
using CairoSurfacePtr =
    std::unique_ptr<cairo_surface_t, Releaser<cairo_surface_t, cairo_surface_destroy>>;
using CairoRectangleListPtr =
    std::unique_ptr<cairo_rectangle_list_t,
                    Releaser<cairo_rectangle_list_t, cairo_rectangle_list_destroy>>;
using GErrorPtr = std::unique_ptr<GError, Releaser<GError, g_error_free>>;
using GListPtr = std::unique_ptr<GList, Releaser<GList, g_list_free>>;
using GdkRgbaPtr = std::unique_ptr<GdkRGBA, Releaser<GdkRGBA, gdk_rgba_free>>;
using GtkTreePathPtr = std::unique_ptr<GtkTreePath, Releaser<GtkTreePath, gtk_tree_path_free>>;
using GtkWidgetPathPtr =
    std::unique_ptr<GtkWidgetPath, Releaser<GtkWidgetPath, gtk_widget_path_unref>>;
using PangoFontDescriptionPtr =
    std::unique_ptr<PangoFontDescription,
                    Releaser<PangoFontDescription, pango_font_description_free>>;
using PangoAttrListPtr =
    std::unique_ptr<PangoAttrList, Releaser<PangoAttrList, pango_attr_list_unref>>;
// Memory that GLib allocated for us.
struct GFree {
  void operator()(gpointer p) const { g_free(p); }
};
template <typename T>
using GMallocPtr = std::unique_ptr<T, GFree>;
// A widget of our own that no container holds (a top-level window, say):
// destroyed with this.
using OwnedWidget = std::unique_ptr<GtkWidget, Releaser<GtkWidget, gtk_widget_destroy>>;
// A widget held by a reference of our own (sunk if it was floating) that a
// container may hold too: destroyed, which takes it out of the container, then
// let go.
inline void DestroyAndUnref(GtkWidget* widget) {
  gtk_widget_destroy(widget);
  g_object_unref(widget);
}
using HeldWidget = std::unique_ptr<GtkWidget, Releaser<GtkWidget, DestroyAndUnref>>;
// Takes a reference to `widget`, sinking it if it is floating.
inline HeldWidget HoldWidget(GtkWidget* widget) {
  return HeldWidget(GTK_WIDGET(g_object_ref_sink(widget)));
}

// A source attached to a main context, held by one reference: detached and
// let go together.
inline void DetachSource(GSource* source) {
  g_source_destroy(source);
  g_source_unref(source);
}
using AttachedSourcePtr = std::unique_ptr<GSource, Releaser<GSource, DetachSource>>;

// A region with nothing in it.
inline CairoRegionPtr EmptyRegion() { return CairoRegionPtr(cairo_region_create()); }

// A source of the default main context, by its id: removed when this goes.
// A source that ends itself (its callback returns G_SOURCE_REMOVE) is
// release()d by its callback first: GLib has removed it, and its id may
// already name another.
class SourceId {
 public:
  SourceId() = default;
  explicit SourceId(guint id) : id_(id) {}
  SourceId(SourceId&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
  SourceId& operator=(SourceId&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  SourceId(const SourceId&) = delete;
  SourceId& operator=(const SourceId&) = delete;
  ~SourceId() { reset(); }

  // Removes the source held, if any, and holds `id`.
  void reset(guint id = 0) {
    if (id_ != 0) g_source_remove(id_);
    id_ = id;
  }
  // Lets go of the source without removing it.
  guint release() { return std::exchange(id_, 0); }
  guint get() const { return id_; }
  explicit operator bool() const { return id_ != 0; }

 private:
  guint id_ = 0;
};

// A filter of GDK's events before GDK handles them: on one window, or on
// every window when that is null. Removed when this goes; the window is held
// until then.
class EventFilter {
 public:
  EventFilter() = default;
  EventFilter(GdkWindow* window, GdkFilterFunc filter, gpointer data)
      : window_(window ? GDK_WINDOW(g_object_ref(window)) : nullptr), filter_(filter), data_(data) {
    gdk_window_add_filter(window_, filter_, data_);
  }
  EventFilter(EventFilter&& other) noexcept { *this = std::move(other); }
  EventFilter& operator=(EventFilter&& other) noexcept {
    if (this != &other) {
      reset();
      window_ = std::exchange(other.window_, nullptr);
      filter_ = std::exchange(other.filter_, nullptr);
      data_ = std::exchange(other.data_, nullptr);
    }
    return *this;
  }
  EventFilter(const EventFilter&) = delete;
  EventFilter& operator=(const EventFilter&) = delete;
  ~EventFilter() { reset(); }

  void reset() {
    if (filter_) gdk_window_remove_filter(window_, filter_, data_);
    if (window_) g_object_unref(window_);
    window_ = nullptr;
    filter_ = nullptr;
    data_ = nullptr;
  }

 private:
  GdkWindow* window_ = nullptr;
  GdkFilterFunc filter_ = nullptr;
  gpointer data_ = nullptr;
};

}  // namespace toolkit::gtk
