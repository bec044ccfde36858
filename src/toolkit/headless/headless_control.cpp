/*
 * Models a widget as plain fields with two groups of methods. The setters store what the toolkit
 * sends and raise no events; the input methods play the user and report through ControlEvents,
 * mostly after taking the focus. A control enters itself in its window's list when made and leaves
 * it when destroyed, so the window must outlive it. Focus is one pointer in the window, shared by
 * its controls.
 */
#include "toolkit/headless/headless_control.h"

#include <algorithm>

#include "toolkit/controls/text_box.h"
#include "toolkit/headless/headless_backend.h"

namespace toolkit {

HeadlessControl::HeadlessControl(HeadlessWindow& w, NativeControlDesign d, HeadlessControl* c,
                                 ControlEvents& e)
    : window(w), design(std::move(d)), container(c), events(e) {
  window.controls.push_back(this);
}

HeadlessControl::~HeadlessControl() {
  auto& all = window.controls;
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  // Otherwise the window would keep a pointer to a destroyed control.
  if (window.focused == this) window.focused = nullptr;
}

// Moves the focus without raising focused(), unlike focus(), which stands for the user.
void HeadlessControl::grab_focus() {
  ++focus_requests;
  window.focused = this;
}

void HeadlessControl::set_range(int lo, int hi, int small, int large) {
  min = lo;
  max = hi;
  small_change = small;
  large_change = large;
}

void HeadlessControl::set_selection(int start, int length) {
  sel_start = start;
  sel_length = length;
}

void HeadlessControl::reset_items(const std::vector<std::string_view>& all) {
  items.assign(all.begin(), all.end());
  current = -1;
  selected.clear();
}

// The index must lie between 0 and the item count, as nothing checks it. The current and selected
// indexes are not shifted; set_list_state brings the new ones.
void HeadlessControl::insert_item(int index, std::string_view item) {
  items.insert(items.begin() + index, std::string(item));
}

void HeadlessControl::remove_item(int index) { items.erase(items.begin() + index); }

void HeadlessControl::set_list_state(int current_index, const std::vector<int>& selected_indexes) {
  current = current_index;
  selected = selected_indexes;
}

bool HeadlessControl::shown() const {
  for (const HeadlessControl* c = this; c; c = c->container)
    if (!c->visible) return false;
  return true;
}

// A rect is relative to its container: (5, 6) in a frame at (10, 20) gives (15, 26). The size
// stays.
PixelRect HeadlessControl::window_rect() const {
  PixelRect r = rect;
  for (const HeadlessControl* c = container; c; c = c->container) {
    r.x += c->rect.x;
    r.y += c->rect.y;
  }
  return r;
}

bool HeadlessControl::has_focus() const { return window.focused == this; }

void HeadlessControl::focus() {
  if (window.focused == this) return;
  // Set before the event, so that has_focus() is already true in the handler.
  window.focused = this;
  events.focused();
}

void HeadlessControl::click() {
  focus();
  events.clicked();
}

void HeadlessControl::scroll_to(int v) {
  focus();
  // The range may run backwards, and clamp needs its bounds in order: with min 10 and max 0, 15
  // becomes 10. The value field is left to set_value.
  events.scrolled(std::clamp(v, std::min(min, max), std::max(min, max)));
}

void HeadlessControl::type(const std::string& typed) {
  focus();
  // The selection counts characters, the string bytes. In "abcd" with start 1 and length 2, typing
  // "x" gives "axd" with the caret at 2.
  const std::size_t from = ByteOffsetOfCharacter(text, sel_start);
  const std::size_t to = ByteOffsetOfCharacter(text, sel_start + sel_length);
  text = text.substr(0, from) + typed + text.substr(to);
  sel_start += CharacterCount(typed);
  sel_length = 0;
  events.edited(text, sel_start, sel_length);
}

void HeadlessControl::select_text(int start, int length) {
  focus();
  const int n = CharacterCount(text);
  sel_start = std::clamp(start, 0, n);
  // Cut to what follows the start: of 5 characters, start 3 and length 10 select 2.
  sel_length = std::clamp(length, 0, n - sel_start);
  events.edited(text, sel_start, sel_length);
}

void HeadlessControl::press_item(int index, int shift) {
  focus();
  events.list_pressed(index, shift);
}

void HeadlessControl::choose(int index) {
  focus();
  events.chosen(index);
}

bool HeadlessControl::key(int key_code, int shift) {
  // The scroll handler gets the key only if the list did not take it.
  return events.list_key(key_code, shift) || events.scroll_key(key_code, shift);
}

bool HeadlessControl::request_selection(SelectionChange request, int index) {
  return events.list_selection_requested(request, index);
}

}  // namespace toolkit
