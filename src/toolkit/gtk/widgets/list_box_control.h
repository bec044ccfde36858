#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "toolkit/gtk/widgets/gtk_control.h"
#include "toolkit/gtk/widgets/list_view.h"

namespace toolkit::gtk {

// A list of one-line texts with room for 32,767 of them. The form owns the
// selection and the focus mark: presses and navigation keys go to it, and the
// list only shows what it says; GTK itself selects nothing, and a screen
// reader's selection goes to the form as well.
class ListBoxControl : public GtkControl, private ListViewOwner {
 public:
  explicit ListBoxControl(const ControlSite& site);
  ~ListBoxControl() override;

  void reset_items(const std::vector<std::string_view>& items) override;
  void insert_item(int index, std::string_view item) override;
  void remove_item(int index) override;
  void set_list_state(int current, const std::vector<int>& selected) override;
  int visible_rows() const override;

 private:
  bool selection_requested(SelectionChange request, int row) override;

  ListBoxControl(const ControlSite& site, GtkWidget* view);

  static gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self);
  // A list that comes on the screen shows its current entry in the middle.
  static void OnMap(GtkWidget* view, gpointer self);
  static gboolean MaySelect(GtkTreeSelection*, GtkTreeModel*, GtkTreePath*, gboolean,
                            gpointer self);

  GtkTreeView* view() const { return GTK_TREE_VIEW(focus_widget()); }
  int row_count() const;
  int row_height() const;

  GObjectPtr<GtkListStore> store_;
  GtkTreeViewColumn* column_;  // owned by the view
  bool selecting_ = false;     // the form's selection is being shown
  SignalConnection pressed_;
  SignalConnection key_;
  SignalConnection mapped_;
};

// What a row shows of an entry: the list is one narrow column, and GTK would
// lay out the whole of any entry, however long, on each redraw. The first
// kListRowMaxCodePoints code points, and an ellipsis where the entry goes on.
inline constexpr std::size_t kListRowMaxCodePoints = 512;
std::string ListRowText(std::string_view entry);

}  // namespace toolkit::gtk
