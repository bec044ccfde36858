#include "toolkit/gtk/widgets/list_box_control.h"

#include <algorithm>
#include <string>

#include "toolkit/gtk/input_codes.h"
#include "toolkit/key_codes.h"

namespace toolkit::gtk {

namespace {

GtkWidget* InScrolledWindow(GtkWidget* view) {
  GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  GtkScrolledWindow* s = GTK_SCROLLED_WINDOW(scrolled);
  gtk_scrolled_window_set_policy(s, GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
  // A scroll bar that is always there, not one drawn over the entries.
  gtk_scrolled_window_set_overlay_scrolling(s, FALSE);
  gtk_scrolled_window_set_shadow_type(s, GTK_SHADOW_IN);
  gtk_container_add(GTK_CONTAINER(scrolled), view);
  gtk_widget_show(view);
  return scrolled;
}

bool IsNavigationKey(int key_code) {
  switch (key_code) {
    case kKeyUp:
    case kKeyDown:
    case kKeyLeft:
    case kKeyRight:
    case kKeyHome:
    case kKeyEnd:
    case kKeyPageUp:
    case kKeyPageDown:
    case kKeySpace:
      return true;
    default:
      return false;
  }
}

int IndexOf(GtkTreePath* path) {
  const int depth = gtk_tree_path_get_depth(path);
  return depth > 0 ? gtk_tree_path_get_indices(path)[0] : -1;
}

}  // namespace

ListBoxControl::ListBoxControl(const ControlSite& site) : ListBoxControl(site, ListViewNew(this)) {}

ListBoxControl::ListBoxControl(const ControlSite& site, GtkWidget* view)
    : GtkControl(site, InScrolledWindow(view), view),
      store_(gtk_list_store_new(1, G_TYPE_STRING)),
      pressed_(view, "button-press-event", G_CALLBACK(OnButtonPress), this),
      key_(view, "key-press-event", G_CALLBACK(OnKeyPress), this),
      mapped_(view, "map", G_CALLBACK(OnMap), this) {
  GtkTreeView* v = GTK_TREE_VIEW(view);
  GtkCellRenderer* text = gtk_cell_renderer_text_new();
  g_object_set(text, "ypad", 0, nullptr);
  column_ = gtk_tree_view_column_new_with_attributes("", text, "text", 0, nullptr);
  // Fixed sizes: rows need not be measured one by one, however many there are.
  gtk_tree_view_column_set_sizing(column_, GTK_TREE_VIEW_COLUMN_FIXED);
  gtk_tree_view_column_set_expand(column_, TRUE);
  gtk_tree_view_append_column(v, column_);
  gtk_tree_view_set_fixed_height_mode(v, TRUE);
  gtk_tree_view_set_headers_visible(v, FALSE);
  gtk_tree_view_set_enable_search(v, FALSE);
  gtk_tree_view_set_search_column(v, -1);
  gtk_tree_view_set_rubber_banding(v, FALSE);
  gtk_tree_view_set_reorderable(v, FALSE);
  GtkTreeSelection* selection = gtk_tree_view_get_selection(v);
  gtk_tree_selection_set_mode(selection, GTK_SELECTION_MULTIPLE);
  gtk_tree_selection_set_select_function(selection, MaySelect, this, nullptr);
  gtk_tree_view_set_model(v, GTK_TREE_MODEL(store_.get()));
  name_for_screen_readers(view);
}

ListBoxControl::~ListBoxControl() {
  // The view may outlive this a moment; it must not call back into it.
  ListViewForgetOwner(GTK_WIDGET(view()));
  gtk_tree_selection_set_select_function(gtk_tree_view_get_selection(view()), nullptr, nullptr,
                                         nullptr);
  gtk_tree_view_set_model(view(), nullptr);
}

bool ListBoxControl::selection_requested(SelectionChange request, int row) {
  if (!live() || !gtk_widget_is_sensitive(GTK_WIDGET(view()))) return false;
  return events().list_selection_requested(request, row);
}

int ListBoxControl::row_count() const {
  return gtk_tree_model_iter_n_children(GTK_TREE_MODEL(store_.get()), nullptr);
}

std::string ListRowText(std::string_view entry) {
  std::size_t code_points = 0;
  for (std::size_t i = 0; i < entry.size(); ++i) {
    // A lead byte starts a code point; continuation bytes (10xxxxxx) do not.
    if ((static_cast<unsigned char>(entry[i]) & 0xC0) == 0x80) continue;
    if (code_points++ == kListRowMaxCodePoints) return std::string(entry.substr(0, i)) + "…";
  }
  return std::string(entry);
}

void ListBoxControl::reset_items(const std::vector<std::string_view>& items) {
  // Filled while detached: the view hears of the whole list once.
  gtk_tree_view_set_model(view(), nullptr);
  gtk_list_store_clear(store_.get());
  for (std::string_view item : items) {
    const std::string text = ListRowText(item);
    gtk_list_store_insert_with_values(store_.get(), nullptr, -1, 0, text.c_str(), -1);
  }
  gtk_tree_view_set_model(view(), GTK_TREE_MODEL(store_.get()));
}

void ListBoxControl::insert_item(int index, std::string_view item) {
  const std::string text = ListRowText(item);
  gtk_list_store_insert_with_values(store_.get(), nullptr, index, 0, text.c_str(), -1);
}

void ListBoxControl::remove_item(int index) {
  GtkTreeIter iter;
  if (gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(store_.get()), &iter, nullptr, index))
    gtk_list_store_remove(store_.get(), &iter);
}

void ListBoxControl::set_list_state(int current, const std::vector<int>& selected) {
  GtkTreeView* v = view();
  const GtkTreePathPtr at = CursorPath(v);
  const int shown = at ? IndexOf(at.get()) : -1;
  if (shown != current) {
    // Moving the mark selects nothing (MaySelect refuses it) and shows its
    // row; a row past the end takes the mark away.
    const GtkTreePathPtr path(
        gtk_tree_path_new_from_indices(current >= 0 ? current : row_count(), -1));
    gtk_tree_view_set_cursor(v, path.get(), nullptr, FALSE);
    // The mark's row comes into sight, also in a list not yet on the screen
    // (the scroll then waits until it is).
    if (current >= 0) gtk_tree_view_scroll_to_cell(v, path.get(), nullptr, FALSE, 0, 0);
  }
  GtkTreeSelection* selection = gtk_tree_view_get_selection(v);
  selecting_ = true;
  gtk_tree_selection_unselect_all(selection);
  // One range for each run of neighbours: a whole list selected is one call.
  for (std::size_t i = 0; i < selected.size();) {
    std::size_t j = i;
    while (j + 1 < selected.size() && selected[j + 1] == selected[j] + 1) ++j;
    const GtkTreePathPtr from(gtk_tree_path_new_from_indices(selected[i], -1));
    const GtkTreePathPtr to(gtk_tree_path_new_from_indices(selected[j], -1));
    gtk_tree_selection_select_range(selection, from.get(), to.get());
    i = j + 1;
  }
  selecting_ = false;
}

int ListBoxControl::row_height() const {
  if (row_count() > 0) {
    const GtkTreePathPtr first(gtk_tree_path_new_first());
    GdkRectangle area{};
    gtk_tree_view_get_background_area(view(), first.get(), column_, &area);
    if (area.height > 0) return area.height;
  }
  // No row laid out yet: what the text cell asks for.
  const GListPtr cells(gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(column_)));
  int height = 0;
  if (cells)
    gtk_cell_renderer_get_preferred_height(GTK_CELL_RENDERER(cells->data), GTK_WIDGET(view()),
                                           &height, nullptr);
  return std::max(height, 1);
}

int ListBoxControl::visible_rows() const {
  GdkRectangle visible{};
  gtk_tree_view_get_visible_rect(view(), &visible);
  return std::max(1, visible.height / row_height());
}

void ListBoxControl::OnMap(GtkWidget* view, gpointer) {
  const GtkTreePathPtr at = CursorPath(GTK_TREE_VIEW(view));
  if (!at) return;
  gtk_tree_view_scroll_to_cell(GTK_TREE_VIEW(view), at.get(), nullptr, TRUE, 0.5f, 0);
}

gboolean ListBoxControl::MaySelect(GtkTreeSelection*, GtkTreeModel*, GtkTreePath*, gboolean,
                                   gpointer self) {
  return static_cast<ListBoxControl*>(self)->selecting_;
}

gboolean ListBoxControl::OnButtonPress(GtkWidget* widget, GdkEventButton* event, gpointer self) {
  auto* c = static_cast<ListBoxControl*>(self);
  // Only a first press of the left button means anything; none of GTK's own
  // handling (selection, activation, dragging) happens.
  if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY || !c->live())
    return TRUE;
  int index = -1;
  GtkTreeView* v = c->view();
  GtkTreePath* path = nullptr;
  if (event->window == gtk_tree_view_get_bin_window(v) &&
      gtk_tree_view_get_path_at_pos(v, static_cast<int>(event->x), static_cast<int>(event->y),
                                    &path, nullptr, nullptr, nullptr)) {
    const GtkTreePathPtr at(path);
    index = IndexOf(at.get());
  }
  gtk_widget_grab_focus(widget);
  if (c->live()) c->events().list_pressed(index, ShiftFromState(event->state));
  return TRUE;
}

gboolean ListBoxControl::OnKeyPress(GtkWidget* widget, GdkEventKey* event, gpointer self) {
  auto* c = static_cast<ListBoxControl*>(self);
  if (!c->live()) return TRUE;
  const int key = VirtualKeyFromKeyval(BaseKeyval(event));
  if (c->events().list_key(key, ShiftFromState(event->state))) return TRUE;
  // The list's own keys stay with it even when the form had no use for them;
  // the tree view never acts on any key (it would select by its own rules),
  // and the others go on to the window.
  if (IsNavigationKey(key)) return TRUE;
  g_signal_stop_emission_by_name(widget, "key-press-event");
  return FALSE;
}

}  // namespace toolkit::gtk
