#include "toolkit/gtk/scroll_bar_control.h"

#include <algorithm>
#include <cmath>

namespace toolkit::gtk {

ScrollBarControl::ScrollBarControl(const ControlSite& site)
    : GtkControl(site, gtk_scrollbar_new(GTK_ORIENTATION_HORIZONTAL, nullptr), nullptr),
      change_value_(widget(), "change-value", G_CALLBACK(OnChangeValue), this) {
  // Tab reaches a scroll bar, and its arrow keys move it.
  gtk_widget_set_can_focus(widget(), TRUE);
  gtk_range_set_round_digits(GTK_RANGE(widget()), 0);
  name_for_screen_readers(widget());
}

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

// Every move of the user's, whether by the slider, the arrows, the trough or
// the keys, comes here before the value changes: the value taken is the whole
// one nearest, and the slider shows it.
gboolean ScrollBarControl::OnChangeValue(GtkRange*, GtkScrollType, gdouble value, gpointer self) {
  auto* c = static_cast<ScrollBarControl*>(self);
  GtkAdjustment* a = c->adjustment();
  const double whole =
      std::clamp(std::round(value), gtk_adjustment_get_lower(a), gtk_adjustment_get_upper(a));
  const bool moved = whole != gtk_adjustment_get_value(a);
  gtk_adjustment_set_value(a, whole);
  if (moved && c->live()) c->events().scrolled(static_cast<int>(whole));
  return TRUE;
}

}  // namespace toolkit::gtk
