#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/widget_control.h"

namespace toolkit {

enum MultiSelectModes : int { kMultiSelectNone = 0, kMultiSelectExtended = 2 };

struct ListBoxDesign {
  Geometry geometry;
  bool Visible = true;
  Frame* Container = nullptr;
  int TabIndex = -1;
  std::string AccessibleName;
  bool Sorted = false;
  int MultiSelect = kMultiSelectNone;
};

// A list of one-line texts, addressed by index from 0.
//
// Sorted, it keeps its entries in the collation order of the user's locale,
// without regard to case; an added entry goes after those that compare equal
// to it. Each entry's sort key is made once, when it is added.
//
// With extended selection a click selects one entry, a shift-click the range
// from the last plain click, a control-click toggles one; the arrow keys,
// Home, End and the page keys move the current entry likewise. The current
// entry is the one with the focus mark: ListIndex, -1 when there is none.
// A screen reader's selection goes the same ways: selecting an entry is a
// click on it, letting one go a control-click, selecting every entry a click
// on the first and a shift-click on the last. A list of single choice lets
// none go.
class ListBox : public WidgetControl {
 public:
  // Hidden and unsorted: a list that the program keeps for itself.
  ListBox(Form& owner, std::string name);
  ListBox(Form& owner, std::string name, ListBoxDesign design);

  void AddItem(const std::string& item);
  // Throws InvalidPropertyValue outside the list.
  void RemoveItem(long index);
  // The entry at `index`; an empty text outside the list.
  std::string List(long index) const;
  // A 16-bit count: throws InvalidPropertyValue when more entries are held.
  std::int16_t ListCount() const;
  long ListIndex() const;
  // -1 to the last index; throws InvalidPropertyValue otherwise.
  void ListIndex(long v);
  // Throw InvalidPropertyValue outside the list.
  bool Selected(long index) const;
  void Selected(long index, bool v);
  long SelCount() const;
  void Clear();
  // Removes every selected entry at once; the others keep their order.
  // Returns how many were removed.
  long RemoveSelected();

  // How many entries it holds, without the 16-bit limit.
  long size() const;

  // Runs when the user changes the current entry or the selection, and when
  // ListIndex changes from code.
  std::function<void()> Click;

  void flush() override;

 protected:
  void sync(NativeControl& native) override;
  void list_pressed(int index, int shift) override;
  bool list_key(int key_code, int shift) override;
  bool list_selection_requested(SelectionChange request, int index) override;

 private:
  struct Entry {
    std::string text;
    std::string key;  // sorted lists only
    bool selected = false;
  };

  // Puts the sorted entries added since the last time in their places.
  void settle() const;
  void insert_in_place(Entry entry) const;
  void check_index(long index, const char* what) const;
  void set_selected(long index, bool v);
  void select_only(long index);
  void select_range(long from, long to, bool keep_others);
  void changed() const { state_dirty_ = true; }
  void send_items() const;

  bool sorted_;
  int multi_select_;
  mutable std::vector<Entry> entries_;
  mutable std::vector<Entry> pending_;
  mutable long current_ = -1;
  mutable long anchor_ = -1;  // where a shift-click's range begins
  mutable bool state_dirty_ = false;
};

}  // namespace toolkit
