#include "toolkit/gtk/widgets/text_box_control.h"

#include <algorithm>
#include <cstdlib>

namespace toolkit::gtk {

TextBoxControl::TextBoxControl(const ControlSite& site)
    : GtkControl(site, gtk_entry_new(), nullptr),
      changed_(widget(), "changed", G_CALLBACK(OnChanged), this),
      cursor_moved_(widget(), "notify::cursor-position", G_CALLBACK(OnSelectionMoved), this),
      bound_moved_(widget(), "notify::selection-bound", G_CALLBACK(OnSelectionMoved), this),
      focus_in_(widget(), "focus-in-event", G_CALLBACK(OnFocusIn), this) {
  // Its width is its rectangle's: no minimum of characters.
  gtk_entry_set_width_chars(GTK_ENTRY(widget()), 1);
  name_for_screen_readers(widget());
}

TextBoxControl::State TextBoxControl::shown() const {
  GtkEditable* editable = GTK_EDITABLE(widget());
  const int cursor = gtk_editable_get_position(editable);
  int bound = cursor;
  g_object_get(widget(), "selection-bound", &bound, nullptr);
  return {gtk_entry_get_text(GTK_ENTRY(widget())), std::min(cursor, bound),
          std::abs(cursor - bound)};
}

void TextBoxControl::report(const State& now) {
  if (now == known_) return;
  known_ = now;
  if (live()) events().edited(now.text, now.start, now.length);
}

// After the text has changed, with the caret where the edit left it: one
// report for an edit, however many steps GTK took.
void TextBoxControl::OnChanged(GtkEditable*, gpointer self) {
  auto* c = static_cast<TextBoxControl*>(self);
  c->report(c->shown());
}

// GTK tells of a move before it has set up the selection's style: a report
// then would draw the box half-way. Reported once GTK has finished, ahead of
// the next input.
void TextBoxControl::OnSelectionMoved(GObject*, GParamSpec*, gpointer self) {
  auto* c = static_cast<TextBoxControl*>(self);
  if (!c->moved_idle_)
    c->moved_idle_.reset(g_idle_add_full(G_PRIORITY_HIGH, &ReportMove, c, nullptr));
}

gboolean TextBoxControl::ReportMove(gpointer self) {
  auto* c = static_cast<TextBoxControl*>(self);
  c->moved_idle_.release();
  const State now = c->shown();
  // Inside an edit the text has changed already: "changed" reports it.
  if (now.text == c->known_.text && gtk_widget_has_focus(c->widget())) c->report(now);
  return G_SOURCE_REMOVE;
}

gboolean TextBoxControl::OnFocusIn(GtkWidget*, GdkEventFocus*, gpointer self) {
  static_cast<TextBoxControl*>(self)->restore_selection();
  return FALSE;
}

void TextBoxControl::restore_selection() {
  const SignalConnection::Blocked quiet_cursor(cursor_moved_);
  const SignalConnection::Blocked quiet_bound(bound_moved_);
  if (shown().text != known_.text) return;  // not the form's yet: nothing to restore
  gtk_editable_select_region(GTK_EDITABLE(widget()), known_.start, known_.start + known_.length);
}

void TextBoxControl::grab_focus() {
  {
    // GTK selects all of a box that takes the focus; the form keeps its own.
    const SignalConnection::Blocked quiet_cursor(cursor_moved_);
    const SignalConnection::Blocked quiet_bound(bound_moved_);
    GtkControl::grab_focus();
  }
  restore_selection();
}

void TextBoxControl::set_text(const std::string& text) {
  const SignalConnection::Blocked quiet_text(changed_);
  const SignalConnection::Blocked quiet_cursor(cursor_moved_);
  const SignalConnection::Blocked quiet_bound(bound_moved_);
  gtk_entry_set_text(GTK_ENTRY(widget()), text.c_str());
  known_ = shown();
}

void TextBoxControl::set_selection(int start, int length) {
  const SignalConnection::Blocked quiet_cursor(cursor_moved_);
  const SignalConnection::Blocked quiet_bound(bound_moved_);
  known_.start = start;
  known_.length = length;
  gtk_editable_select_region(GTK_EDITABLE(widget()), start, start + length);
}

}  // namespace toolkit::gtk
