/*
 * Puts real GTK dialogs on the test's X display, finds the widgets behind the toolkit's controls
 * and clicks on them. Lookups go from a form's X window id to its GTK window and then down the
 * widget tree by name. Place, visibility and clicks go through a separate X observer and input.
 * The click calls here run no loop themselves, so a test must pump before it looks for the effect.
 */
#include "toolkit/gtk/shown_dialog.h"

#include <gdk/gdkx.h>

#include "e2e/harness/x_input.h"
#include "e2e/harness/x_observer.h"

#include <stdexcept>

namespace gtk_test {

namespace {

// Holds the name by reference, so it must not outlive the string given to FindNamed.
struct Search {
  const std::string& name;
  GtkWidget* found = nullptr;
};

// Depth first, a widget before its children. gtk_container_forall cannot be stopped midway, so
// once something is found the remaining calls return at once and the first match stands.
void Visit(GtkWidget* w, gpointer data) {
  auto* s = static_cast<Search*>(data);
  if (s->found) return;
  if (s->name == gtk_widget_get_name(w)) {
    s->found = w;
    return;
  }
  if (GTK_IS_CONTAINER(w)) gtk_container_forall(GTK_CONTAINER(w), Visit, data);
}

// The pointer behind data must start out null, since a set one ends the search.
void FindToggle(GtkWidget* w, gpointer data) {
  auto** found = static_cast<GtkWidget**>(data);
  if (*found) return;
  if (GTK_IS_TOGGLE_BUTTON(w))
    *found = w;
  else if (GTK_IS_CONTAINER(w))
    gtk_container_forall(GTK_CONTAINER(w), FindToggle, data);
}

}  // namespace

// Null if no widget has the name. The root must not be null, as its own name is read first.
GtkWidget* FindNamed(GtkWidget* root, const std::string& name) {
  Search s{name};
  Visit(root, &s);
  return s.found;
}

ScreenResolution::ScreenResolution(double dpi)
    : before_(gdk_screen_get_resolution(gdk_screen_get_default())) {
  gdk_screen_set_resolution(gdk_screen_get_default(), dpi);
}

// Runs after ~ShownDialog's body, when the dialogs are gone, and before the backend declared ahead
// of it is destroyed.
ScreenResolution::~ScreenResolution() {
  gdk_screen_set_resolution(gdk_screen_get_default(), before_);
}

// The backend first: GTK starts with it, and it must hear of the resolution.
ShownDialog::ShownDialog(double dpi)
    : backend_(NewBackend()),
      resolution_(dpi),
      runtime_(std::make_unique<toolkit::Runtime>(*backend_, folder_.path())),
      dialog_(std::make_unique<SampleDialog>(*runtime_)),
      choice_(std::make_unique<ChoiceDialog>(*runtime_)),
      observer_(std::make_unique<e2e::XObserver>(Server().display_name())),
      input_(std::make_unique<e2e::XInput>(observer_->connection())) {
  show(*dialog_);
}

// Reset by hand so that the forms go before their runtime, and all of them before the pumping
// below, which still needs the backend.
ShownDialog::~ShownDialog() {
  choice_.reset();
  dialog_.reset();
  runtime_.reset();
  // What the windows' destruction leaves to do, before the next test's.
  PumpFor(*backend_, std::chrono::milliseconds(10));
}

// Show() alone does not mean that the window is mapped, placed and focused, so this pumps until
// up() agrees and throws with the observer's description if it never does.
void ShownDialog::show(toolkit::Form& form) {
  form.Show();
  if (!pump_until([&] { return up(form); }))
    throw std::runtime_error("the dialog \"" + form.Caption() + "\" did not come up:\n" +
                             observer_->describe());
  settle();
}

// Left and Top are twips, rounded to whole pixels: 900 at 15 to the pixel gives 60.5, cut to 60.
// Both the X server and GTK are asked about the focus, because GTK learns of it only by handling
// an event.
bool ShownDialog::up(toolkit::Form& form) {
  const auto xid = static_cast<Window>(form.hWnd());
  const toolkit::Screen& screen = runtime_->screen();
  const e2e::Rect at = observer_->geometry(xid);
  return observer_->viewable(xid) && observer_->has_focus(xid) &&
         at.x == static_cast<int>(form.Left() / screen.TwipsPerPixelX() + 0.5) &&
         at.y == static_cast<int>(form.Top() / screen.TwipsPerPixelY() + 0.5) &&
         gtk_window_is_active(GTK_WINDOW(window(form)));
}

// GDK keeps the owning widget as the window's user data. Null if GDK knows no window of that id.
GtkWidget* ShownDialog::window(toolkit::Form& form) const {
  GdkWindow* w = gdk_x11_window_lookup_for_display(gdk_display_get_default(),
                                                   static_cast<Window>(form.hWnd()));
  gpointer widget = nullptr;
  if (w) gdk_window_get_user_data(w, &widget);
  return static_cast<GtkWidget*>(widget);
}

GtkWidget* ShownDialog::widget(const toolkit::WidgetControl& c) const {
  return FindNamed(window(c.Parent()), c.Name());
}

GtkWidget* ShownDialog::focus_widget(const toolkit::WidgetControl& c) const {
  GtkWidget* w = widget(c);
  if (w && GTK_IS_SCROLLED_WINDOW(w)) return gtk_bin_get_child(GTK_BIN(w));
  if (w && GTK_IS_COMBO_BOX(w)) {
    GtkWidget* button = nullptr;
    // The button is an internal child of the combo box, which gtk_container_forall visits and
    // gtk_container_get_children would leave out.
    gtk_container_forall(GTK_CONTAINER(w), FindToggle, &button);
    return button;
  }
  return w;
}

// The allocation supplies only the size; its x and y need not count from the toplevel, so the
// corner is translated instead.
toolkit::PixelRect ShownDialog::in_window(GtkWidget* widget) const {
  int x = 0, y = 0;
  gtk_widget_translate_coordinates(widget, gtk_widget_get_toplevel(widget), 0, 0, &x, &y);
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  return {x, y, a.width, a.height};
}

e2e::Rect ShownDialog::client(toolkit::Form& form) {
  return observer_->geometry(static_cast<Window>(form.hWnd()));
}

void ShownDialog::click_at(toolkit::Form& form, int x, int y) {
  const e2e::Rect c = client(form);
  input_->click(c.x + x, c.y + y);
}

// Aims by the control's own rectangle, not by where GTK allocated the widget.
void ShownDialog::click(const toolkit::WidgetControl& c) {
  const toolkit::PixelRect r = SampleDialog::window_rect(c);
  click_at(c.Parent(), r.x + r.width / 2, r.y + r.height / 2);
}

// A widget without a GdkWindow of its own shares its parent's, and its allocation counts from
// there, hence a.x and a.y on top of the origin. This also reaches menu items, whose popup is a
// separate window.
void ShownDialog::click(GtkWidget* widget) {
  int x = 0, y = 0;
  gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  input_->click(x + a.x + a.width / 2, y + a.y + a.height / 2);
}

bool ShownDialog::list_open(const toolkit::ComboBox& c) const {
  gboolean shown = FALSE;
  g_object_get(widget(c), "popup-shown", &shown, nullptr);
  return shown != FALSE;
}

// The list of menus belongs to GTK and is not freed; the list of children is a copy, whose cells
// are freed but not the widgets. An index past the end gives null.
GtkWidget* ShownDialog::list_entry(const toolkit::ComboBox& c, int index) const {
  GList* menus = gtk_menu_get_for_attach_widget(widget(c));
  if (!menus) return nullptr;
  GList* items = gtk_container_get_children(GTK_CONTAINER(menus->data));
  auto* item = static_cast<GtkWidget*>(g_list_nth_data(items, index));
  g_list_free(items);
  return item && gtk_widget_get_mapped(item) ? item : nullptr;
}

bool ShownDialog::pump_until(const std::function<bool()>& done) {
  return PumpUntil(*backend_, done);
}

// A fixed wait, for leftover events that no condition can be named for.
void ShownDialog::settle() { PumpFor(*backend_, std::chrono::milliseconds(50)); }

}  // namespace gtk_test
