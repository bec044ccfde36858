#include "toolkit/gtk/core/gtk_native_window.h"

#include <cmath>
#include <utility>

#include "toolkit/graphics/canvas.h"
#include "toolkit/key_codes.h"

#include "toolkit/gtk/cursor_pixels.h"
#include "toolkit/gtk/input_codes.h"
#include "toolkit/gtk/widgets/check_box_control.h"
#include "toolkit/gtk/widgets/combo_box_control.h"
#include "toolkit/gtk/widgets/command_button_control.h"
#include "toolkit/gtk/widgets/fixed_layout.h"
#include "toolkit/gtk/widgets/frame_control.h"
#include "toolkit/gtk/widgets/label_control.h"
#include "toolkit/gtk/widgets/list_box_control.h"
#include "toolkit/gtk/widgets/option_button_control.h"
#include "toolkit/gtk/widgets/scroll_bar_control.h"
#include "toolkit/gtk/widgets/text_box_control.h"

namespace toolkit::gtk {

namespace {

PixelRect OuterPixels(double x1, double y1, double x2, double y2) {
  const int left = static_cast<int>(std::floor(x1));
  const int top = static_cast<int>(std::floor(y1));
  return {left, top, static_cast<int>(std::ceil(x2)) - left, static_cast<int>(std::ceil(y2)) - top};
}

// The keys that a dialog's form handles whatever control has the focus, as
// virtual keys; 0 for the others.
int DialogKey(guint keyval) {
  switch (keyval) {
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
    case GDK_KEY_KP_Tab:
      return kKeyTab;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
      return kKeyReturn;
    case GDK_KEY_Escape:
      return kKeyEscape;
    default:
      return 0;
  }
}

}  // namespace

GtkNativeWindow::GtkNativeWindow(WindowHost& host, WindowStyle style,
                                 std::shared_ptr<const LoopState> loop,
                                 std::shared_ptr<Monitors> monitors)
    : host_(host), style_(style), loop_(std::move(loop)), monitors_(std::move(monitors)) {
  monitors_changed_ = monitors_->subscribe([this] { monitors_changed(); });
  window_.reset(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  area_ = gtk_drawing_area_new();
  if (style == WindowStyle::FixedDialog) {
    layout_ = FixedLayoutNew();
    // Drawn on the layout's window, under the widgets: a window of its own
    // would cover them.
    gtk_widget_set_has_window(area_, FALSE);
    FixedLayoutPut(layout_, area_, {});
    gtk_container_add(GTK_CONTAINER(window()), layout_);
    gtk_widget_show(layout_);
    dialog_style_ = std::make_unique<DialogStyle>(window());
  } else {
    gtk_container_add(GTK_CONTAINER(window()), area_);
  }
  gtk_widget_show(area_);
  gtk_widget_set_can_focus(area_, FALSE);
  gtk_widget_add_events(pointer_widget(),
                        GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK);
  gtk_widget_add_events(window(), GDK_KEY_PRESS_MASK | GDK_STRUCTURE_MASK);
  // The window's size is what set_geometry() says, not what the user drags.
  gtk_window_set_resizable(GTK_WINDOW(window()), FALSE);
  if (style == WindowStyle::Borderless) {
    gtk_window_set_decorated(GTK_WINDOW(window()), FALSE);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window()), TRUE);
    gtk_window_set_skip_pager_hint(GTK_WINDOW(window()), TRUE);
    gtk_window_set_type_hint(GTK_WINDOW(window()), GDK_WINDOW_TYPE_HINT_NORMAL);
  } else {
    gtk_window_set_decorated(GTK_WINDOW(window()), TRUE);
    gtk_window_set_type_hint(GTK_WINDOW(window()), GDK_WINDOW_TYPE_HINT_DIALOG);
  }
  // Placement is ours alone: never centred or cascaded by GTK. Static gravity
  // makes the position that of the client area, whatever frame a window
  // manager adds around it.
  gtk_window_set_position(GTK_WINDOW(window()), GTK_WIN_POS_NONE);
  gtk_window_set_gravity(GTK_WINDOW(window()), GDK_GRAVITY_STATIC);

  g_signal_connect(area_, "draw", G_CALLBACK(OnDraw), this);
  g_signal_connect(pointer_widget(), "button-press-event", G_CALLBACK(OnButtonPress), this);
  g_signal_connect(pointer_widget(), "button-release-event", G_CALLBACK(OnButtonRelease), this);
  g_signal_connect(pointer_widget(), "motion-notify-event", G_CALLBACK(OnMotion), this);
  g_signal_connect(window(), "key-press-event", G_CALLBACK(OnKeyPress), this);
  g_signal_connect(window(), "delete-event", G_CALLBACK(OnDelete), this);
  g_signal_connect(window(), "map-event", G_CALLBACK(OnMapEvent), this);
  g_signal_connect(window(), "realize", G_CALLBACK(OnRealize), this);
  gtk_widget_realize(window());
}

GtkNativeWindow::~GtkNativeWindow() {
  monitors_changed_.reset();
  visibility_idle_.reset();
  g_signal_handlers_disconnect_by_data(area_, this);
  if (layout_) g_signal_handlers_disconnect_by_data(layout_, this);
  g_signal_handlers_disconnect_by_data(window(), this);
}

void GtkNativeWindow::set_geometry(const PixelRect& rect) {
  geometry_ = rect;
  full_screen_ = style_ == WindowStyle::Borderless && CoversPrimary(rect, monitors_->layout());
  apply_geometry();
}

PixelRect GtkNativeWindow::placed() const {
  return PlaceOnScreen(geometry_.value_or(PixelRect{}), full_screen_, monitors_->layout());
}

void GtkNativeWindow::monitors_changed() { apply_geometry(); }

void GtkNativeWindow::apply_geometry() {
  if (!geometry_) return;
  const PixelRect r = placed();
  const int width = r.width > 0 ? r.width : 1;
  const int height = r.height > 0 ? r.height : 1;
  // A non-resizable GtkWindow takes the size its child asks for.
  gtk_widget_set_size_request(dialog() ? layout_ : area_, width, height);
  if (dialog()) FixedLayoutMove(layout_, area_, {0, 0, width, height});
  gtk_window_resize(GTK_WINDOW(window()), width, height);
  gtk_window_move(GTK_WINDOW(window()), r.x, r.y);
}

void GtkNativeWindow::set_title(const std::string& title) {
  gtk_window_set_title(GTK_WINDOW(window()), title.c_str());
}

// Shown and hidden once the caller returns to the loop, in the last state
// asked: a hide and show in one go would otherwise race a window manager
// still releasing the window, which then stays unmapped.
void GtkNativeWindow::set_visible(bool visible) {
  wants_visible_ = visible;
  schedule_visibility();
}

void GtkNativeWindow::schedule_visibility() {
  if (!visibility_idle_)
    visibility_idle_.reset(g_idle_add_full(G_PRIORITY_DEFAULT, &ApplyVisibility, this, nullptr));
}

void GtkNativeWindow::retry_visibility_after(guint ms) {
  visibility_idle_.reset(g_timeout_add(ms, &ApplyVisibility, this));
}

gboolean GtkNativeWindow::ApplyVisibility(gpointer self) {
  auto* w = static_cast<GtkNativeWindow*>(self);
  w->visibility_idle_.release();
  w->apply_visibility();
  return G_SOURCE_REMOVE;
}

void GtkNativeWindow::apply_visibility() {
  if (wants_visible_)
    gtk_widget_show(window());
  else
    gtk_widget_hide(window());
}

void GtkNativeWindow::set_cursor(const CursorImage* cursor) {
  cursor_.reset();
  if (cursor) cursor_ = MakeGdkCursor(gtk_widget_get_display(window()), *cursor);
  apply_cursor();
}

void GtkNativeWindow::apply_cursor() {
  if (!gtk_widget_get_realized(window())) return;
  gdk_window_set_cursor(gtk_widget_get_window(window()), cursor_.get());
  if (gtk_widget_get_realized(area_))
    gdk_window_set_cursor(gtk_widget_get_window(area_), cursor_.get());
}

void GtkNativeWindow::set_owner(NativeWindow* owner) {
  GtkWindow* self = GTK_WINDOW(window());
  if (!owner) {
    GtkWindow* was = gtk_window_get_transient_for(self);
    gtk_window_set_modal(self, FALSE);
    gtk_window_set_transient_for(self, nullptr);
    if (was && !wants_visible_) owner_let_go(GTK_WIDGET(was));
    return;
  }
  auto* gtk_owner = dynamic_cast<GtkNativeWindow*>(owner);
  if (!gtk_owner || gtk_owner == this)
    throw WindowError("a window's owner must be another window of the GTK backend");
  owner_taken();
  gtk_window_set_transient_for(self, GTK_WINDOW(gtk_owner->window()));
  gtk_window_set_modal(self, TRUE);
}

void GtkNativeWindow::set_modal(bool modal) {
  gtk_window_set_modal(GTK_WINDOW(window()), modal ? TRUE : FALSE);
}

void GtkNativeWindow::invalidate(const PixelRect& rect) {
  if (rect.empty()) return;
  gtk_widget_queue_draw_area(area_, rect.x, rect.y, rect.width, rect.height);
}

void GtkNativeWindow::update() {
  if (!gtk_widget_get_realized(area_)) return;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  // Still paints synchronously on X11; the frame clock has no such call.
  gdk_window_process_updates(gtk_widget_get_window(area_), TRUE);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

std::uintptr_t GtkNativeWindow::handle() const {
  if (!gtk_widget_get_realized(window())) return 0;
  return reinterpret_cast<std::uintptr_t>(this);
}

gboolean GtkNativeWindow::OnDraw(GtkWidget*, cairo_t* cr, gpointer self) {
  auto* w = static_cast<GtkNativeWindow*>(self);
  if (!w->live()) return TRUE;
  w->before_frame();
  CairoCanvas canvas(cr);
  // One call for each rectangle GTK repaints: their bounding box would take in
  // parts that nobody invalidated.
  const CairoRectangleListPtr list(cairo_copy_clip_rectangle_list(cr));
  if (list->status == CAIRO_STATUS_SUCCESS) {
    for (int i = 0; i < list->num_rectangles && w->live(); ++i) {
      const cairo_rectangle_t& r = list->rectangles[i];
      const PixelRect clip = OuterPixels(r.x, r.y, r.x + r.width, r.y + r.height);
      if (clip.empty()) continue;
      w->host_.paint(canvas, clip);
    }
  } else {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    const PixelRect clip = OuterPixels(x1, y1, x2, y2);
    if (!clip.empty()) w->host_.paint(canvas, clip);
  }
  return TRUE;
}

gboolean GtkNativeWindow::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
  auto* w = static_cast<GtkNativeWindow*>(self);
  if (w->dialog()) {
    // The form moves the focus in its own order and presses its default and
    // cancel buttons: no widget sees these keys (a focused button would
    // press itself too). An open drop-down list grabs the keyboard, so its
    // keys never come here.
    if (const int key = DialogKey(event->keyval); key != 0) {
      // An input method composing in a text box takes them (to pick a
      // candidate or to commit, say).
      GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(w->window()));
      if (focus && GTK_IS_ENTRY(focus) &&
          gtk_entry_im_context_filter_keypress(GTK_ENTRY(focus), event))
        return TRUE;
      if (w->live()) w->host_.key_down(key, ShiftFromState(event->state));
      return TRUE;
    }
    // Any other key is the focused widget's, as GTK hands it on; with none,
    // the form's.
    if (gtk_window_get_focus(GTK_WINDOW(w->window()))) return FALSE;
  }
  w->user_input();
  if (w->live())
    w->host_.key_down(VirtualKeyFromKeyval(BaseKeyval(event)), ShiftFromState(event->state));
  return TRUE;
}

gboolean GtkNativeWindow::OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* w = static_cast<GtkNativeWindow*>(self);
  if (!w->on_form(event->window, event->x, event->y, false)) return FALSE;
  // GDK adds a 2BUTTON/3BUTTON event after the second and third press: not a press.
  if (event->type != GDK_BUTTON_PRESS) return TRUE;
  w->user_input();
  const int button = ButtonFromGdk(event->button);
  if (w->live() && button != 0)
    w->host_.mouse_down(button, ShiftFromState(event->state), event->x, event->y);
  return TRUE;
}

gboolean GtkNativeWindow::OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* w = static_cast<GtkNativeWindow*>(self);
  if (!w->on_form(event->window, event->x, event->y, true)) return FALSE;
  const int button = ButtonFromGdk(event->button);
  if (w->live() && button != 0)
    w->host_.mouse_up(button, ShiftFromState(event->state), event->x, event->y);
  return TRUE;
}

gboolean GtkNativeWindow::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
  auto* w = static_cast<GtkNativeWindow*>(self);
  if (!w->on_form(event->window, event->x, event->y, ButtonsFromState(event->state) != 0))
    return FALSE;
  w->user_input();
  if (w->live())
    w->host_.mouse_move(ButtonsFromState(event->state), ShiftFromState(event->state), event->x,
                        event->y);
  return TRUE;
}

gboolean GtkNativeWindow::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* w = static_cast<GtkNativeWindow*>(self);
  if (w->live()) w->host_.close_requested();
  return TRUE;  // the form decides; GTK must not destroy the window
}

gboolean GtkNativeWindow::OnMapEvent(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<GtkNativeWindow*>(self)->on_mapped();
  return FALSE;
}

void GtkNativeWindow::on_mapped() {
  apply_cursor();
  apply_geometry();
}

void GtkNativeWindow::OnRealize(GtkWidget*, gpointer self) {
  auto* w = static_cast<GtkNativeWindow*>(self);
  if (w->dialog()) {
    GdkWindow* gdk_window = gtk_widget_get_window(w->window());
    gdk_window_set_functions(gdk_window,
                             static_cast<GdkWMFunction>(GDK_FUNC_MOVE | GDK_FUNC_CLOSE));
    gdk_window_set_decorations(
        gdk_window,
        static_cast<GdkWMDecoration>(GDK_DECOR_BORDER | GDK_DECOR_TITLE | GDK_DECOR_MENU));
  } else {
    // Until our first paint the server shows the window's background, which
    // GDK leaves empty: what was there before (the desktop, or under XWayland
    // whatever the new buffer held: another window's last frame, grey).
    const GdkRGBA black{0, 0, 0, 1};
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gdk_window_set_background_rgba(gtk_widget_get_window(w->window()), &black);
    G_GNUC_END_IGNORE_DEPRECATIONS
  }
  w->apply_cursor();
}

bool GtkNativeWindow::on_form(GdkWindow* window, double x, double y, bool held) const {
  if (!dialog()) return true;
  // Input that a control's widget passed on is still the control's.
  if (window != gtk_widget_get_window(layout_)) return false;
  // Held since a press on the form, the pointer is the form's wherever it goes.
  return held || !FixedLayoutChildCovers(layout_, x, y, area_);
}

std::shared_ptr<OptionGroup> GtkNativeWindow::option_group(GtkWidget* layout) {
  std::shared_ptr<OptionGroup>& group = option_groups_[layout];
  if (!group) group = std::make_shared<OptionGroup>();
  return group;
}

std::unique_ptr<NativeControl> GtkNativeWindow::create_control(const NativeControlDesign& design,
                                                               NativeControl* container,
                                                               ControlEvents& events) {
  if (!dialog()) return nullptr;  // the display paints its controls
  GtkWidget* layout = layout_;
  if (container) {
    auto* frame = dynamic_cast<FrameControl*>(container);
    if (!frame) throw ControlError("a control's container must be a frame of this window");
    layout = frame->layout();
  }
  const ControlSite site{layout, events, loop_, design};
  switch (design.kind) {
    case ControlKind::Frame:
      return std::make_unique<FrameControl>(site);
    case ControlKind::CommandButton:
      return std::make_unique<CommandButtonControl>(site);
    case ControlKind::OptionButton:
      return std::make_unique<OptionButtonControl>(site, option_group(layout));
    case ControlKind::CheckBox:
      return std::make_unique<CheckBoxControl>(site);
    case ControlKind::ComboBox:
      return std::make_unique<ComboBoxControl>(site);
    case ControlKind::HScrollBar:
      return std::make_unique<ScrollBarControl>(site);
    case ControlKind::Label:
      return std::make_unique<LabelControl>(site);
    case ControlKind::TextBox:
      return std::make_unique<TextBoxControl>(site);
    case ControlKind::ListBox:
      return std::make_unique<ListBoxControl>(site);
  }
  return nullptr;
}

void GtkNativeWindow::set_widget_style(const WidgetStyle& style) {
  if (dialog_style_) dialog_style_->apply(style);
}

}  // namespace toolkit::gtk
