/*
 * Keeps a control's state and mirrors it into a native widget that is made late, when the form has
 * loaded. Until then, or where the window yields no widget, changes stay in the stored state.
 * make_native then sends the rect, visibility and a disabled state, and leaves the rest to sync.
 * Focus changes go through the form and input handlers through the runtime.
 */
#include "toolkit/widget_control.h"

#include "toolkit/form.h"
#include "toolkit/frame.h"
#include "toolkit/runtime.h"
#include "toolkit/system_colors.h"

namespace toolkit {

WidgetControl::WidgetControl(Form& owner, std::string name, ControlKind kind, Geometry geometry,
                             bool visible, Frame* container, int tab_index,
                             std::string accessible_name)
    : VisualControl(owner, std::move(name), geometry, visible),
      kind_(kind),
      container_(container),
      tab_index_(tab_index),
      accessible_name_(std::move(accessible_name)) {
  owner.add_widget(*this);
}

WidgetControl::~WidgetControl() = default;

void WidgetControl::form_loaded() { make_native(); }

void WidgetControl::make_native() {
  // made_ is set before the work, so a second call returns at once even if the first attempt ended
  // without a widget.
  if (made_) return;
  made_ = true;
  NativeControl* parent = nullptr;
  if (container_) {
    // The frame's widget must exist to serve as the parent, whatever order the controls load in;
    // nested frames recurse outward.
    container_->make_native();
    parent = container_->native();
    if (!parent) return;  // the window shows no widgets
  }
  NativeWindow* window = Parent().native_window();
  if (!window) return;
  native_ = window->create_control({kind_, Name(), accessible_name_}, parent, *this);
  if (!native_) return;
  native_->set_rect(pixel_rect());
  native_->set_visible(Visible());
  if (!enabled_) native_->set_enabled(false);
  sync(*native_);
}

void WidgetControl::placed() {
  if (native_) native_->set_rect(pixel_rect());
}

void WidgetControl::visibility_changed() {
  if (native_) native_->set_visible(Visible());
}

void WidgetControl::SetFocus() {
  touch();
  Parent().focus(this);
}

bool WidgetControl::shown() const {
  // The walk starts at the control itself, so one hidden link anywhere in the chain is enough for
  // false.
  for (const WidgetControl* c = this; c; c = c->container_)
    if (!c->Visible()) return false;
  return true;
}

bool WidgetControl::takes_tab_focus() const { return tab_index_ >= 0 && usable() && shown(); }

bool WidgetControl::usable() const {
  for (const WidgetControl* c = this; c; c = c->container_)
    if (!c->enabled_) return false;
  return true;
}

bool WidgetControl::Enabled() const { return touch(), enabled_; }

void WidgetControl::Enabled(bool v) {
  touch();
  if (v == enabled_) return;
  enabled_ = v;
  if (native_) native_->set_enabled(v);
}

void WidgetControl::focused() { Parent().focus_moved(this); }

void WidgetControl::run_handler(const std::function<void()>& handler) {
  runtime().dispatch(handler);
}

std::optional<std::uint32_t> WidgetControl::widget_color(Color c, int theme_element) const {
  if (IsSystemColor(c)) {
    // nullopt leaves the widget its theme colour; a system colour the backend cannot supply ends
    // the same way below.
    if (SystemColorIndex(c) == theme_element) return std::nullopt;
    const std::optional<Color> rgb = runtime().backend().system_color(SystemColorIndex(c));
    if (!rgb) return std::nullopt;
    return ToPixel(*rgb);
  }
  return ToPixel(c);
}

}  // namespace toolkit
