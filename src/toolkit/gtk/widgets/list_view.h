#pragma once
#include <gtk/gtk.h>

#include "toolkit/gtk/handles.h"
#include "toolkit/native_control.h"

namespace toolkit::gtk {

// What a list view's accessible object asks of the list that owns the view.
class ListViewOwner {
 public:
  virtual ~ListViewOwner() = default;
  // A screen reader's change of the selection; true when it is now as asked.
  virtual bool selection_requested(SelectionChange request, int row) = 0;
};

// A GtkTreeView whose accessible object hands the selection to its owner: a
// screen reader selects through the list's own rules, never around them, and
// reads only what the list shows. Moving the focus to a row takes the
// keyboard to the list and leaves its focus mark where the list has it.
GtkWidget* ListViewNew(ListViewOwner* owner);
// From now on the view asks nobody: its owner is going.
void ListViewForgetOwner(GtkWidget* view);

// The row of the view's focus mark; null when it has none.
GtkTreePathPtr CursorPath(GtkTreeView* view);

}  // namespace toolkit::gtk
