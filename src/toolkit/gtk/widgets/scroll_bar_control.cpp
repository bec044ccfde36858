#include "toolkit/gtk/widgets/scroll_bar_control.h"

#include <algorithm>
#include <cmath>

#include "toolkit/gtk/input_codes.h"

namespace toolkit::gtk {

namespace {
// A held arrow steps again after this long, then at this pace.
constexpr guint kFirstRepeatMs = 400;
constexpr guint kRepeatMs = 50;
}  // namespace

ScrollBarControl::ScrollBarControl(const ControlSite& site)
    : GtkControl(site, gtk_scrollbar_new(GTK_ORIENTATION_HORIZONTAL, nullptr), nullptr),
      change_value_(widget(), "change-value", G_CALLBACK(OnChangeValue), this),
      press_(widget(), "button-press-event", G_CALLBACK(OnPress), this),
      event_after_(widget(), "event-after", G_CALLBACK(OnEventAfter), this),
      release_(widget(), "button-release-event", G_CALLBACK(OnRelease), this),
      key_(widget(), "key-press-event", G_CALLBACK(OnKeyPress), this) {
  // Tab reaches a scroll bar, and its keys move it (GTK gives a scroll bar none).
  gtk_widget_set_can_focus(widget(), TRUE);
  name_for_screen_readers(widget());
}

ScrollBarControl::~ScrollBarControl() { stop_stepping(); }

GtkAdjustment* ScrollBarControl::adjustment() const {
  return gtk_range_get_adjustment(GTK_RANGE(widget()));
}

void ScrollBarControl::set_range(int min, int max, int small_change, int large_change) {
  GtkAdjustment* a = adjustment();
  const double low = std::min(min, max);
  const double high = std::max(min, max);
  gtk_range_set_inverted(GTK_RANGE(widget()), min > max);
  // No page: the value reaches both ends, as the form's does.
  gtk_adjustment_configure(a, std::clamp(gtk_adjustment_get_value(a), low, high), low, high,
                           small_change, large_change, 0);
}

void ScrollBarControl::set_value(int value) { gtk_adjustment_set_value(adjustment(), value); }

void ScrollBarControl::move_to(double value) {
  GtkAdjustment* a = adjustment();
  const double whole =
      std::clamp(std::round(value), gtk_adjustment_get_lower(a), gtk_adjustment_get_upper(a));
  const bool moved = whole != gtk_adjustment_get_value(a);
  gtk_adjustment_set_value(a, whole);
  if (moved && live()) events().scrolled(static_cast<int>(whole));
}

// Every move of the user's by the slider, the trough or the keys comes here
// before the value changes: the value taken is the whole one nearest, and the
// slider shows it.
gboolean ScrollBarControl::OnChangeValue(GtkRange*, GtkScrollType, gdouble value, gpointer self) {
  auto* c = static_cast<ScrollBarControl*>(self);
  if (c->pressing_) c->moved_in_press_ = true;
  // GTK's creeping for a held arrow: the arrow steps by itself.
  if (c->stepping_ == 0) c->move_to(value);
  return TRUE;
}

gboolean ScrollBarControl::OnPress(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* c = static_cast<ScrollBarControl*>(self);
  if (event->type == GDK_BUTTON_PRESS && event->button == GDK_BUTTON_PRIMARY) {
    c->stop_stepping();
    c->pressing_ = true;
    c->moved_in_press_ = false;
    c->press_x_ = event->x;
  }
  return FALSE;
}

// GTK has handled the press: one that neither moved the value (the trough)
// nor took the slider was on an arrow.
void ScrollBarControl::OnEventAfter(GtkWidget*, GdkEvent* event, gpointer self) {
  auto* c = static_cast<ScrollBarControl*>(self);
  if (event->type != GDK_BUTTON_PRESS || !c->pressing_) return;
  c->pressing_ = false;
  if (c->moved_in_press_) return;
  int start = 0, end = 0;
  gtk_range_get_slider_range(GTK_RANGE(c->widget()), &start, &end);
  if (c->press_x_ >= start && c->press_x_ < end) return;
  c->stepping_ = c->press_x_ < start ? -1 : 1;
  c->step();
  c->repeat_.reset(g_timeout_add(kFirstRepeatMs, &ScrollBarControl::Repeat, c));
}

// The control decides what a key does, and moves the bar through set_value.
gboolean ScrollBarControl::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
  auto* c = static_cast<ScrollBarControl*>(self);
  if (!c->live()) return TRUE;
  c->stop_stepping();
  return c->events().scroll_key(VirtualKeyFromKeyval(BaseKeyval(event)),
                                ShiftFromState(event->state))
             ? TRUE
             : FALSE;
}

gboolean ScrollBarControl::OnRelease(GtkWidget*, GdkEventButton* event, gpointer self) {
  if (event->button == GDK_BUTTON_PRIMARY) static_cast<ScrollBarControl*>(self)->stop_stepping();
  return FALSE;
}

gboolean ScrollBarControl::Repeat(gpointer self) {
  auto* c = static_cast<ScrollBarControl*>(self);
  c->repeat_.release();
  if (!c->live()) {
    c->stop_stepping();
    return G_SOURCE_REMOVE;
  }
  c->step();
  c->repeat_.reset(g_timeout_add(kRepeatMs, &ScrollBarControl::Repeat, c));
  return G_SOURCE_REMOVE;
}

void ScrollBarControl::step() {
  GtkAdjustment* a = adjustment();
  // The right arrow goes towards Max, which lies left of Min when inverted.
  const double towards = gtk_range_get_inverted(GTK_RANGE(widget())) ? -stepping_ : stepping_;
  move_to(gtk_adjustment_get_value(a) + towards * gtk_adjustment_get_step_increment(a));
}

void ScrollBarControl::stop_stepping() {
  stepping_ = 0;
  repeat_.reset();
}

}  // namespace toolkit::gtk
