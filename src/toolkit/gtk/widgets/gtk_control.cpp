/*
 * Common ground of the controls: the constructor takes hold of the widget, puts it in the site's
 * layout with a default rectangle and connects the focus signal; set_rect gives it its real place
 * later. Focus that GTK moves here is reported through OnFocusIn until the loop is quitting, while
 * grab_focus blocks that handler, so the form's own moves are not reported back.
 */
#include "toolkit/gtk/widgets/gtk_control.h"

#include "toolkit/gtk/widgets/fixed_layout.h"

namespace toolkit::gtk {

GtkControl::GtkControl(const ControlSite& site, GtkWidget* widget, GtkWidget* focus_widget)
    : widget_(HoldWidget(widget)),
      focus_widget_(focus_widget ? focus_widget : widget),
      events_(site.events),
      loop_(site.loop),
      accessible_name_(site.design.accessible_name) {
  gtk_widget_set_name(widget, site.design.name.c_str());
  FixedLayoutPut(site.layout, widget, {});
  focus_in_ = SignalConnection(focus_widget_, "focus-in-event", G_CALLBACK(OnFocusIn), this);
}

void GtkControl::set_rect(const PixelRect& rect) {
  // A widget already out of its layout has no parent, and is left alone.
  if (GtkWidget* layout = gtk_widget_get_parent(widget_.get()))
    FixedLayoutMove(layout, widget_.get(), rect);
}

void GtkControl::set_visible(bool visible) { gtk_widget_set_visible(widget_.get(), visible); }

void GtkControl::set_enabled(bool enabled) { gtk_widget_set_sensitive(widget_.get(), enabled); }

void GtkControl::grab_focus() {
  // Before the window is shown too: GTK keeps the window's focus widget.
  const SignalConnection::Blocked quiet(focus_in_);
  gtk_widget_grab_focus(focus_widget_);
}

void GtkControl::name_for_screen_readers(GtkWidget* widget) const {
  atk_object_set_name(gtk_widget_get_accessible(widget), accessible_name_.c_str());
}

gboolean GtkControl::OnFocusIn(GtkWidget*, GdkEventFocus*, gpointer self) {
  auto* c = static_cast<GtkControl*>(self);
  if (c->live()) c->events_.focused();
  // FALSE lets GTK's own focus handling go on.
  return FALSE;
}

}  // namespace toolkit::gtk
