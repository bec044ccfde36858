#include "toolkit/gtk/widgets/list_view.h"

#include <gtk/gtk-a11y.h>

namespace toolkit::gtk {

namespace {

struct ListView {
  GtkTreeView parent;
  // Borrowed, and null before ListViewNew sets it and after ListViewForgetOwner; requests are then
  // refused.
  ListViewOwner* owner;
};
struct ListViewClass {
  GtkTreeViewClass parent_class;
};

struct ListViewAccessible {
  GtkTreeViewAccessible parent;
};
struct ListViewAccessibleClass {
  GtkTreeViewAccessibleClass parent_class;
};

GType list_view_get_type();
GType list_view_accessible_get_type();

ListViewOwner* OwnerOf(gpointer accessible) {
  // An accessible can outlive its widget while a client still holds it, so the widget may be null
  // here.
  GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible));
  if (!widget) return nullptr;
  return G_TYPE_CHECK_INSTANCE_TYPE(widget, list_view_get_type())
             ? reinterpret_cast<ListView*>(widget)->owner
             : nullptr;
}

bool Ask(gpointer accessible, SelectionChange request, int row) {
  ListViewOwner* owner = OwnerOf(accessible);
  return owner && owner->selection_requested(request, row);
}

// Selection: children are cells, a row of them below the row of headers.
gboolean AddSelection(AtkSelection* selection, gint i) {
  const int columns = atk_table_get_n_columns(ATK_TABLE(selection));
  // With one column, child 0 is the header and gives -1, which is refused; child 3 gives 3 / 1 - 1
  // = row 2.
  const int row = columns > 0 ? i / columns - 1 : -1;
  return row >= 0 && Ask(selection, SelectionChange::Select, row);
}

// `i` counts the selected children.
gboolean RemoveSelection(AtkSelection* selection, gint i) {
  gint* raw = nullptr;
  const gint n = atk_table_get_selected_rows(ATK_TABLE(selection), &raw);
  const GMallocPtr<gint> rows(raw);
  const int row = i >= 0 && i < n ? rows.get()[i] : -1;
  return row >= 0 && Ask(selection, SelectionChange::Deselect, row);
}

gboolean ClearSelection(AtkSelection* selection) {
  return Ask(selection, SelectionChange::Clear, -1);
}

gboolean SelectAll(AtkSelection* selection) {
  return Ask(selection, SelectionChange::SelectAll, -1);
}

// GObject starts this table as a copy of the parent type's, so entries not assigned here keep
// working as before.
void SelectionInit(AtkSelectionIface* iface) {
  // The rest, which reads the selection, is the tree view's.
  iface->add_selection = AddSelection;
  iface->remove_selection = RemoveSelection;
  iface->clear_selection = ClearSelection;
  iface->select_all_selection = SelectAll;
}

gboolean AddRowSelection(AtkTable* table, gint row) {
  return Ask(table, SelectionChange::Select, row);
}

gboolean RemoveRowSelection(AtkTable* table, gint row) {
  return Ask(table, SelectionChange::Deselect, row);
}

void TableInit(AtkTableIface* iface) {
  iface->add_row_selection = AddRowSelection;
  iface->remove_row_selection = RemoveRowSelection;
}

gboolean GrabCellFocus(GtkCellAccessibleParent* parent, GtkCellAccessible* cell) {
  GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(parent));
  if (!widget) return FALSE;
  int row = -1, column = -1;
  gtk_cell_accessible_parent_get_cell_position(parent, cell, &row, &column);
  gtk_widget_grab_focus(widget);
  const GtkTreePathPtr at = CursorPath(GTK_TREE_VIEW(widget));
  const int mark =
      at && gtk_tree_path_get_depth(at.get()) > 0 ? gtk_tree_path_get_indices(at.get())[0] : -1;
  // The focus is on that row only if the list's mark is.
  return row >= 0 && row == mark;
}

void CellParentInit(GtkCellAccessibleParentIface* iface) { iface->grab_focus = GrabCellFocus; }

G_DEFINE_TYPE_WITH_CODE(ListViewAccessible, list_view_accessible, GTK_TYPE_TREE_VIEW_ACCESSIBLE,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_SELECTION, SelectionInit)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_TABLE, TableInit)
                                G_IMPLEMENT_INTERFACE(GTK_TYPE_CELL_ACCESSIBLE_PARENT,
                                                      CellParentInit))

void list_view_accessible_class_init(ListViewAccessibleClass*) {}
void list_view_accessible_init(ListViewAccessible*) {}

G_DEFINE_TYPE(ListView, list_view, GTK_TYPE_TREE_VIEW)

void list_view_class_init(ListViewClass* klass) {
  // GTK accepts only a type derived from the parent class's accessible type, hence the
  // GtkTreeViewAccessible base.
  gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass), list_view_accessible_get_type());
}
void list_view_init(ListView* view) { view->owner = nullptr; }

}  // namespace

GtkWidget* ListViewNew(ListViewOwner* owner) {
  auto* view = static_cast<ListView*>(g_object_new(list_view_get_type(), nullptr));
  // Only stored, not called: ListBoxControl passes itself here while it is still being
  // constructed.
  view->owner = owner;
  return GTK_WIDGET(view);
}

void ListViewForgetOwner(GtkWidget* view) {
  if (G_TYPE_CHECK_INSTANCE_TYPE(view, list_view_get_type()))
    reinterpret_cast<ListView*>(view)->owner = nullptr;
}

GtkTreePathPtr CursorPath(GtkTreeView* view) {
  GtkTreePath* at = nullptr;
  gtk_tree_view_get_cursor(view, &at, nullptr);
  return GtkTreePathPtr(at);
}

}  // namespace toolkit::gtk
