/*
 * Holds a list's entries in memory and keeps a native list in step with them. Entries added to a
 * sorted list wait in pending_ until settle() puts them in place, so public methods that read or
 * address entries settle first. Texts go to the native list as they change, while the current
 * entry and the selection only set state_dirty_ and travel together in flush(). Mouse, keyboard
 * and screen reader input share the same selection helpers and run Click last. current_ and
 * anchor_ are indices, so whatever inserts or removes entries must shift them too.
 */
#include "toolkit/controls/list_box.h"

#include <algorithm>

#include "toolkit/form.h"
#include "toolkit/key_codes.h"
#include "toolkit/property_error.h"
#include "toolkit/runtime.h"

namespace toolkit {

namespace {
// Past this many entries added at once, the list is merged and sent anew
// rather than each entry put in its place.
constexpr std::size_t kInsertOneByOne = 16;
}  // namespace

ListBox::ListBox(Form& owner, std::string name)
    : ListBox(owner, std::move(name), ListBoxDesign{.Visible = false}) {}

ListBox::ListBox(Form& owner, std::string name, ListBoxDesign design)
    : WidgetControl(owner, std::move(name), ControlKind::ListBox, design.geometry, design.Visible,
                    design.Container, design.TabIndex, design.AccessibleName),
      sorted_(design.Sorted),
      multi_select_(design.MultiSelect) {}

long ListBox::size() const {
  settle();
  return static_cast<long>(entries_.size());
}

void ListBox::AddItem(const std::string& item) {
  touch();
  // An unsorted entry goes to the end, so no index shifts and the native list can take it at once.
  if (!sorted_) {
    entries_.push_back(Entry{item, {}, false});
    if (native()) native()->insert_item(static_cast<int>(entries_.size() - 1), item);
    changed();
    return;
  }
  pending_.push_back(Entry{item, runtime().collator().sort_key(item), false});
}

// Const because readers call it, which is why the entries and marks are mutable. pending_ is
// emptied before the work starts, so a second call finds nothing to do.
void ListBox::settle() const {
  if (pending_.empty()) return;
  std::vector<Entry> added = std::move(pending_);
  pending_.clear();
  changed();
  if (added.size() <= kInsertOneByOne) {
    for (Entry& e : added) insert_in_place(std::move(e));
    return;
  }
  auto by_key = [](const Entry& a, const Entry& b) { return a.key < b.key; };
  // Stable: entries added together keep their order among equals, and each
  // goes after the entries already there that compare equal to it.
  std::stable_sort(added.begin(), added.end(), by_key);
  // Counts the added entries that will land before an old one. lower_bound leaves out equal keys,
  // since the merge puts old entries first: with keys b, d and added a, c, d, the old d at index 1
  // has a and c before it and moves to 3. This must run before entries_ is moved from.
  auto placed_before = [&](long index) {
    if (index < 0) return index;
    const auto it = std::lower_bound(added.begin(), added.end(), entries_[index], by_key);
    return index + static_cast<long>(it - added.begin());
  };
  current_ = placed_before(current_);
  anchor_ = placed_before(anchor_);
  std::vector<Entry> merged;
  merged.reserve(entries_.size() + added.size());
  std::merge(std::make_move_iterator(entries_.begin()), std::make_move_iterator(entries_.end()),
             std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()),
             std::back_inserter(merged), by_key);
  entries_ = std::move(merged);
  send_items();
}

void ListBox::insert_in_place(Entry entry) const {
  // upper_bound places the entry after its equals: c put into a, c, c gets index 3, and a mark at
  // 2 stays where it is.
  const auto it = std::upper_bound(entries_.begin(), entries_.end(), entry,
                                   [](const Entry& a, const Entry& b) { return a.key < b.key; });
  const long index = static_cast<long>(it - entries_.begin());
  const std::string& text = entries_.insert(it, std::move(entry))->text;
  if (current_ >= index) ++current_;
  if (anchor_ >= index) ++anchor_;
  if (native()) native()->insert_item(static_cast<int>(index), text);
}

// The views point into entries_, which must stay unchanged until reset_items returns. The state is
// marked afterwards so that the next flush sends the current entry and selection for the new
// texts.
void ListBox::send_items() const {
  if (!native()) return;
  std::vector<std::string_view> texts;
  texts.reserve(entries_.size());
  for (const Entry& e : entries_) texts.push_back(e.text);
  native()->reset_items(texts);
  changed();
}

void ListBox::check_index(long index, const char* what) const {
  if (index < 0 || index >= static_cast<long>(entries_.size()))
    throw InvalidPropertyValue(Name() + "." + what + ": no entry " + std::to_string(index) +
                               " in " + std::to_string(entries_.size()));
}

void ListBox::RemoveItem(long index) {
  touch();
  settle();
  check_index(index, "RemoveItem");
  entries_.erase(entries_.begin() + index);
  // With index 2 removed, a mark at 2 becomes -1, one at 5 becomes 4 and one at 1 stays.
  for (long* mark : {&current_, &anchor_}) {
    if (*mark == index)
      *mark = -1;
    else if (*mark > index)
      --*mark;
  }
  if (native()) native()->remove_item(static_cast<int>(index));
  changed();
}

long ListBox::RemoveSelected() {
  touch();
  settle();
  std::vector<int> removed;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].selected) {
      removed.push_back(static_cast<int>(i));
      continue;
    }
    // Kept entries close up towards the front in one pass; the test avoids moving an entry onto
    // itself.
    if (kept != i) entries_[kept] = std::move(entries_[i]);
    ++kept;
  }
  if (removed.empty()) return 0;
  entries_.resize(kept);
  for (long* mark : {&current_, &anchor_}) {
    if (*mark < 0) continue;
    // The position found is the number of removed entries before the mark: with 1 and 4 removed, a
    // mark at 6 becomes 4, one at 3 becomes 2 and one at 4 becomes -1.
    const auto before = std::lower_bound(removed.begin(), removed.end(), *mark);
    if (before != removed.end() && *before == *mark)
      *mark = -1;
    else
      *mark -= static_cast<long>(before - removed.begin());
  }
  if (native()) {
    // entries_ holds only the kept entries here. With 20 removed and 100 left, 160 exceeds 100 and
    // the list is sent anew; with 200 left, the rows are removed singly.
    if (removed.size() > kInsertOneByOne && removed.size() * 8 > entries_.size()) {
      send_items();
    } else {
      // Highest index first, so that the indices still to be removed stay valid in the native
      // list.
      for (auto it = removed.rbegin(); it != removed.rend(); ++it) native()->remove_item(*it);
    }
  }
  changed();
  return static_cast<long>(removed.size());
}

std::string ListBox::List(long index) const {
  touch();
  settle();
  if (index < 0 || index >= static_cast<long>(entries_.size())) return {};
  return entries_[static_cast<std::size_t>(index)].text;
}

std::int16_t ListBox::ListCount() const {
  touch();
  const long n = size();
  if (n > 32767)
    throw InvalidPropertyValue(Name() + ".ListCount: " + std::to_string(n) +
                               " entries overflow a 16-bit count");
  return static_cast<std::int16_t>(n);
}

long ListBox::ListIndex() const {
  touch();
  settle();
  return current_;
}

void ListBox::ListIndex(long v) {
  touch();
  settle();
  if (v != -1) check_index(v, "ListIndex");
  // Setting the present index again changes nothing and runs no Click.
  if (v == current_) return;
  current_ = v;
  // A list of single choice selects what it points at.
  if (multi_select_ == kMultiSelectNone) select_only(v);
  changed();
  // Click comes last, when the list is already consistent, as the handler may change it.
  if (Click) Click();
}

bool ListBox::Selected(long index) const {
  touch();
  settle();
  check_index(index, "Selected");
  return entries_[static_cast<std::size_t>(index)].selected;
}

void ListBox::Selected(long index, bool v) {
  touch();
  settle();
  check_index(index, "Selected");
  // A single-choice list drops its other selection here. Neither this path nor the one below moves
  // the current entry or runs Click.
  if (v && multi_select_ == kMultiSelectNone) {
    select_only(index);
    return;
  }
  set_selected(index, v);
}

long ListBox::SelCount() const {
  touch();
  settle();
  return static_cast<long>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.selected; }));
}

void ListBox::Clear() {
  touch();
  pending_.clear();
  entries_.clear();
  current_ = anchor_ = -1;
  send_items();
  // Needed as well as send_items(), which returns before marking the state when there is no native
  // control.
  changed();
}

void ListBox::set_selected(long index, bool v) {
  Entry& e = entries_[static_cast<std::size_t>(index)];
  if (e.selected == v) return;
  e.selected = v;
  changed();
}

void ListBox::select_only(long index) {
  // An index of -1 matches no entry and so clears the whole selection.
  for (long i = 0; i < static_cast<long>(entries_.size()); ++i) set_selected(i, i == index);
}

// The ends may come in either order: from 5 to 2 selects 2 through 5. Entries outside the range
// are deselected unless keep_others is set.
void ListBox::select_range(long from, long to, bool keep_others) {
  const long lo = std::min(from, to);
  const long hi = std::max(from, to);
  for (long i = 0; i < static_cast<long>(entries_.size()); ++i) {
    const bool in = i >= lo && i <= hi;
    if (in || !keep_others) set_selected(i, in);
  }
}

void ListBox::list_pressed(int index, int shift) {
  run_handler([this, index, shift] {
    settle();
    // A press outside the entries is dropped without a Click.
    if (index < 0 || index >= static_cast<long>(entries_.size())) return;
    const bool ctrl = shift & kCtrlMask;
    const bool range = (shift & kShiftMask) && multi_select_ == kMultiSelectExtended;
    if (multi_select_ != kMultiSelectExtended) {
      select_only(index);
      anchor_ = index;
    } else if (range) {
      // Without an anchor the range starts at the current entry, and stays there.
      if (anchor_ < 0) anchor_ = current_ >= 0 ? current_ : index;
      // The anchor stays put, so successive shift-clicks span from the same entry: click 3, then
      // shift-click 6 selects 3 to 6, and shift-click 1 then selects 1 to 3.
      select_range(anchor_, index, ctrl);
    } else if (ctrl) {
      set_selected(index, !entries_[static_cast<std::size_t>(index)].selected);
      anchor_ = index;
    } else {
      select_only(index);
      anchor_ = index;
    }
    current_ = index;
    changed();
    if (Click) Click();
  });
}

bool ListBox::list_key(int key_code, int shift) {
  bool used = false;
  run_handler([&] {
    settle();
    const long n = static_cast<long>(entries_.size());
    if (n == 0) return;
    // A page is one row less than is visible, so a row of the old view remains: 10 rows give a
    // step of 9. It is at least 1, also without a native control.
    const long page = std::max(1, native() ? native()->visible_rows() - 1 : 1);
    // Without a current entry, Up and Down go to the first entry, and Space acts on it.
    const long from = current_ < 0 ? 0 : current_;
    long to = from;
    switch (key_code) {
      case kKeyUp:
        to = current_ < 0 ? 0 : from - 1;
        break;
      case kKeyDown:
        to = current_ < 0 ? 0 : from + 1;
        break;
      case kKeyHome:
        to = 0;
        break;
      case kKeyEnd:
        to = n - 1;
        break;
      case kKeyPageUp:
        to = from - page;
        break;
      case kKeyPageDown:
        to = from + page;
        break;
      case kKeySpace:
        break;
      default:
        return;
    }
    // Set only for a key handled here; an empty list or another key leaves it false for the
    // caller.
    used = true;
    // Up at the first entry gives -1 and stays at 0; the key still counts as used and runs Click.
    to = std::clamp(to, 0L, n - 1);
    const bool ctrl = shift & kCtrlMask;
    const bool range = (shift & kShiftMask) && multi_select_ == kMultiSelectExtended;
    if (key_code == kKeySpace && ctrl && multi_select_ == kMultiSelectExtended) {
      set_selected(to, !entries_[static_cast<std::size_t>(to)].selected);
      anchor_ = to;
    } else if (range) {
      if (anchor_ < 0) anchor_ = from;
      select_range(anchor_, to, ctrl);
    } else if (!ctrl || multi_select_ != kMultiSelectExtended) {
      select_only(to);
      anchor_ = to;
    }
    // Control alone moves the focus mark and leaves the selection.
    current_ = to;
    changed();
    if (Click) Click();
  });
  return used;
}

// Carries out a request as the equivalent clicks, so the handlers run as for a mouse, then reports
// whether the wanted state was reached.
bool ListBox::list_selection_requested(SelectionChange request, int index) {
  settle();
  const long n = static_cast<long>(entries_.size());
  const bool extended = multi_select_ == kMultiSelectExtended;
  auto selected = [this](long i) { return entries_[static_cast<std::size_t>(i)].selected; };
  switch (request) {
    case SelectionChange::Select:
      if (index < 0 || index >= n) return false;
      list_pressed(index, 0);
      break;
    case SelectionChange::Deselect:
      if (index < 0 || index >= n || !selected(index)) return false;
      // A single-choice list does nothing here; the entry is still selected, so the check at the
      // end returns false.
      if (extended) list_pressed(index, kCtrlMask);
      break;
    case SelectionChange::SelectAll:
      if (n == 0) return true;
      if (!extended && n > 1) return false;
      // The plain click sets the anchor at 0, from which the shift-click spans to the last entry.
      list_pressed(0, 0);
      if (n > 1) list_pressed(static_cast<int>(n - 1), kShiftMask);
      break;
    case SelectionChange::Clear:
      // The size is read again each round because a Click handler may add or remove entries.
      if (extended)
        for (long i = 0; i < static_cast<long>(entries_.size()); ++i)
          if (selected(i)) list_pressed(static_cast<int>(i), kCtrlMask);
      break;
  }
  // What the handlers left, which may be other than asked.
  settle();
  const long now = static_cast<long>(entries_.size());
  switch (request) {
    case SelectionChange::Select:
      return index < now && selected(index);
    case SelectionChange::Deselect:
      return index < now && !selected(index);
    case SelectionChange::SelectAll:
      return SelCount() == now;
    case SelectionChange::Clear:
      return SelCount() == 0;
  }
  return false;
}

void ListBox::flush() {
  // Must precede the test below, since placing pending entries marks the state as changed.
  settle();
  if (!state_dirty_) return;
  state_dirty_ = false;
  if (!native()) return;
  std::vector<int> selected;
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].selected) selected.push_back(static_cast<int>(i));
  native()->set_list_state(static_cast<int>(current_), selected);
}

void ListBox::sync(NativeControl&) {
  // Items go first, so that the indices flush() sends refer to rows the native list already has.
  send_items();
  flush();
}

}  // namespace toolkit
