/*
 * Runs a window from its first use to its closing: the native window is created on the first
 * touch(), and geometry in twips is turned into pixels whenever it is applied. Input enters
 * through runtime_.dispatch() and goes to the focused control, the control under the pointer or
 * the form's own handlers. Drawing goes the other way: flush_changes() compares each painted
 * control with what was last shown and invalidates the difference, and paint_controls() redraws
 * it. The order in which visuals were added decides both what is painted on top and what the
 * pointer hits.
 */
#include "toolkit/form.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "toolkit/command_button.h"
#include "toolkit/graphics/canvas.h"
#include "toolkit/key_codes.h"
#include "toolkit/runtime.h"
#include "toolkit/system_colors.h"
#include "toolkit/widget_control.h"

namespace toolkit {

Form::Form(Runtime& runtime, FormDesign design) : runtime_(runtime), design_(std::move(design)) {}

Form::~Form() {
  // The runtime hears of a form in load(), so one that was never loaded has nothing to withdraw.
  if (state_ != State::NotLoaded) runtime_.form_destroyed(*this);
}

void Form::add_control(Control& control) { controls_.push_back(&control); }

void Form::add_visual(VisualControl& control) { visuals_.push_back(&control); }

void Form::add_widget(WidgetControl& control) { widgets_.push_back(&control); }

void Form::touch() {
  if (state_ == State::NotLoaded) load();
}

void Form::load() {
  // The state changes first because the steps below reach accessors that call touch(); were it
  // still NotLoaded, they would start load() again. Controls load once the window exists, and
  // Form_Load() comes last, so it finds them ready.
  state_ = State::Loading;
  native_ = runtime_.backend().create_window(*this, design_.style);
  dc_ = runtime_.next_dc();
  native_->set_title(design_.Caption);
  const Screen& screen = runtime_.screen();
  // The scale is relative to 96 dots per inch: a text resolution of 120 gives 1.25.
  native_->set_widget_style({runtime_.widget_font(design_.font), screen.text_dpi() / 96.0});
  apply_geometry();
  runtime_.form_loaded(*this);
  for (Control* c : controls_) c->form_loaded();
  Form_Load();
  state_ = State::Loaded;
}

float Form::Left() { return touch(), design_.geometry.Left; }
float Form::Top() { return touch(), design_.geometry.Top; }
float Form::Width() { return touch(), design_.geometry.Width; }
float Form::Height() { return touch(), design_.geometry.Height; }

void Form::Left(float v) {
  touch();
  design_.geometry.Left = v;
  apply_geometry();
}
void Form::Top(float v) {
  touch();
  design_.geometry.Top = v;
  apply_geometry();
}
void Form::Width(float v) {
  touch();
  design_.geometry.Width = v;
  apply_geometry();
}
void Form::Height(float v) {
  touch();
  design_.geometry.Height = v;
  apply_geometry();
}

std::string Form::Caption() { return touch(), design_.Caption; }
void Form::Caption(const std::string& v) {
  touch();
  if (v == design_.Caption) return;
  design_.Caption = v;
  native_->set_title(v);
}

Color Form::BackColor() { return touch(), design_.BackColor; }
void Form::BackColor(Color v) {
  touch();
  if (v == design_.BackColor) return;
  design_.BackColor = v;
  // The rectangle is in window pixels, so it starts at 0, 0 wherever the form lies on the screen.
  invalidate({0, 0, pixel_rect().width, pixel_rect().height});
}

int Form::MousePointer() { return touch(), mouse_pointer_; }
void Form::MousePointer(int v) {
  touch();
  mouse_pointer_ = v;
  apply_cursor();
}
void Form::MouseIcon(const CursorImage& icon) {
  touch();
  mouse_icon_ = icon;
  apply_cursor();
}

void Form::apply_cursor() {
  // The icon applies only while the pointer is 99 and an icon has been given, so the two setters
  // may be called in either order.
  native_->set_cursor(mouse_pointer_ == 99 && mouse_icon_ ? &*mouse_icon_ : nullptr);
}

void Form::Show() {
  touch();
  if (visible_) return;
  // A window opens with the focus on the first control in the focus order.
  if (!focus_) tab(true);
  // The exchange clears the flag, so centring happens at the first showing alone and a form moved
  // since then reopens where it was. On a screen 15360 twips wide, a form of 7680 gets Left 3840.
  if (std::exchange(design_.StartUpCentred, false)) {
    const Screen& screen = runtime_.screen();
    design_.geometry.Left = (screen.Width() - design_.geometry.Width) / 2;
    design_.geometry.Top = (screen.Height() - design_.geometry.Height) / 2;
    apply_geometry();
  }
  visible_ = true;
  // A button pressed before the form was hidden may have been released elsewhere, so none counts
  // as held when it opens again.
  held_ = 0;
  native_->set_visible(true);
  if (focus_) native_->grab_focus();
}

void Form::ShowModal(Form* owner) {
  touch();
  if (owner) owner->touch();
  native_->set_owner(owner ? owner->native_.get() : nullptr);
  native_->set_modal(true);
  // The destructor lifts modality and ownership on every way out, including an exception thrown by
  // a handler while the form is up.
  struct Release {
    NativeWindow& window;
    ~Release() {
      window.set_modal(false);
      window.set_owner(nullptr);
    }
  } release{*native_};
  Show();
  // The wait ends when Hide() clears visible_, so a handler closes a modal form by hiding it.
  runtime_.run_modal([this] { return !visible_; });
}

// The owner's geometry is read directly, so this does not load an owner that is not loaded yet. An
// owner at Left 1000 and 6000 wide puts a form 4000 wide at 2000; without an owner the screen
// takes its place, starting at 0.
void Form::CentreOver(const Form* owner) {
  touch();
  float left = 0, top = 0, width = 0, height = 0;
  if (owner) {
    left = owner->design_.geometry.Left;
    top = owner->design_.geometry.Top;
    width = owner->design_.geometry.Width;
    height = owner->design_.geometry.Height;
  } else {
    width = runtime_.screen().Width();
    height = runtime_.screen().Height();
  }
  design_.geometry.Left = left + (width - design_.geometry.Width) / 2;
  design_.geometry.Top = top + (height - design_.geometry.Height) / 2;
  apply_geometry();
}

void Form::Hide() {
  touch();
  if (!visible_) return;
  visible_ = false;
  native_->set_visible(false);
}

bool Form::Visible() { return touch(), visible_; }

std::uintptr_t Form::hWnd() { return touch(), native_->handle(); }

void Form::Refresh() {
  touch();
  flush_changes();
  native_->update();
}

// Unlike Refresh(), this does not load the form: one not loaded or not visible is left alone.
void Form::show_drawing() {
  flush_changes();
  if (native_ && visible_) native_->update();
}

void Form::flush_changes() {
  if (!native_) return;  // not loaded: nothing to show
  for (WidgetControl* w : widgets_) w->flush();
  // Entries run parallel to visuals_, which add_visual() only appends to, so an index goes on
  // meaning the same control.
  shown_.resize(visuals_.size());
  for (std::size_t i = 0; i < visuals_.size(); ++i) {
    VisualControl& c = *visuals_[i];
    if (!c.paints()) continue;
    const Shown now{c.pixel_rect(), c.Visible()};
    // Damage is taken even from a hidden or moved control, which empties its record; a move or a
    // change of visibility invalidates whole rectangles anyway, the old place as well as the new.
    const Region damage = c.take_damage();
    Shown& before = shown_[i];
    if (now != before) {
      if (before.visible) invalidate(before.rect);
      if (now.visible) invalidate(now.rect);
      before = now;
    } else if (now.visible) {
      // Damage is in the control's own pixels: {10, 5, 20, 20} in a control at 100, 50 becomes
      // {110, 55, 20, 20} in the window. The cut keeps it from reaching past the control.
      for (const PixelRect& r : damage.rects())
        invalidate(Intersect({now.rect.x + r.x, now.rect.y + r.y, r.width, r.height}, now.rect));
    }
  }
}

void Form::make_topmost() {
  touch();
  native_->set_topmost();
}

// At 15 twips per pixel, 4800 twips give 320 pixels. Width and height are rounded on their own
// rather than from the far edge, so moving a control never changes its size in pixels.
PixelRect Form::pixel_rect() const {
  const Screen& screen = runtime_.screen();
  auto px = [](float twips, float per_pixel) {
    return static_cast<int>(std::nearbyint(static_cast<double>(twips) / per_pixel));
  };
  const float tx = screen.TwipsPerPixelX();
  const float ty = screen.TwipsPerPixelY();
  return {px(design_.geometry.Left, tx), px(design_.geometry.Top, ty),
          px(design_.geometry.Width, tx), px(design_.geometry.Height, ty)};
}

void Form::apply_geometry() {
  if (native_) native_->set_geometry(pixel_rect());
}

// Takes window pixels. Requests made while the form is hidden are dropped, and the rest is cut to
// what the window can show.
void Form::invalidate(const PixelRect& rect) {
  if (!native_ || !visible_) return;
  const PixelRect client = pixel_rect();
  PixelRect shown{0, 0, client.width, client.height};
  // A window that scales what reaches beyond it down into it shows that too.
  if (runtime_.screen().scales_to_fit()) shown = reach(shown);
  const PixelRect within = Intersect(rect, shown);
  if (!within.empty()) native_->invalidate(within);
}

// A control with a native widget takes the keyboard itself. For any other, or for null, the window
// takes it and key_down() passes keys on by focus_; on a hidden form that grab waits for Show().
void Form::focus(VisualControl* control) {
  touch();
  focus_ = control;
  if (auto* widget = dynamic_cast<WidgetControl*>(control); widget && widget->native()) {
    widget->native()->grab_focus();
    return;
  }
  if (visible_) native_->grab_focus();
}

bool Form::tab(bool forward) {
  std::vector<WidgetControl*> order;
  for (WidgetControl* w : widgets_)
    if (w->takes_tab_focus()) order.push_back(w);
  // With no stop in the order, Tab is not consumed and key_down() hands it on like another key.
  if (order.empty()) return false;
  // Stable, so controls with equal TabIndex keep the order in which they were added.
  std::stable_sort(order.begin(), order.end(), [](WidgetControl* a, WidgetControl* b) {
    return a->TabIndex() < b->TabIndex();
  });
  const auto at = std::find(order.begin(), order.end(), focus_);
  std::size_t next = 0;
  if (at != order.end()) {
    const std::size_t i = static_cast<std::size_t>(at - order.begin());
    // Both ways wrap: of three stops, forward from 2 gives 0 and backward from 0 gives 2. Adding
    // the size first keeps the unsigned index from going below zero.
    next = forward ? (i + 1) % order.size() : (i + order.size() - 1) % order.size();
  } else if (auto* from = dynamic_cast<WidgetControl*>(focus_); from && from->TabIndex() >= 0) {
    // The focus stands where Tab cannot come now (hidden, say): go on from
    // its place in the order.
    const auto by_index = [](WidgetControl* w, int index) { return w->TabIndex() < index; };
    // With stops at TabIndex 1, 3 and 5 and the focus on a hidden control at 4, forward goes to 5
    // and backward to 3. Past either end the search wraps.
    if (forward) {
      const auto it =
          std::upper_bound(order.begin(), order.end(), from->TabIndex(),
                           [](int index, WidgetControl* w) { return index < w->TabIndex(); });
      next = it == order.end() ? 0 : static_cast<std::size_t>(it - order.begin());
    } else {
      const auto it = std::lower_bound(order.begin(), order.end(), from->TabIndex(), by_index);
      next =
          it == order.begin() ? order.size() - 1 : static_cast<std::size_t>(it - order.begin()) - 1;
    }
  } else if (!forward) {
    next = order.size() - 1;
  }
  focus(order[next]);
  return true;
}

VisualControl* Form::control_at(double x, double y) const {
  // Painting runs from first to last, so the last control lies on top and the search starts there.
  // The right and bottom edges are exclusive: of two controls side by side, just one claims the
  // shared edge.
  for (auto it = visuals_.rbegin(); it != visuals_.rend(); ++it) {
    VisualControl* c = *it;
    if (!c->paints() || !c->Visible()) continue;
    const PixelRect r = c->pixel_rect();
    if (x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height) return c;
  }
  return nullptr;
}

void Form::paint(Canvas& canvas, const PixelRect& clip) { paint_controls(canvas, clip, nullptr); }

void Form::paint_reaching(Canvas& canvas, const PixelRect& clip, const PixelRect& client) {
  paint_controls(canvas, clip, &client);
}

// The smallest rectangle around the visible painted controls, each cut to `within` first: {0, 0,
// 10, 10} and {20, 5, 10, 10} give {0, 0, 30, 15}. When nothing is painted there, the result holds
// an empty rectangle rather than no value.
std::optional<PixelRect> Form::painted_bounds(const PixelRect& within) const {
  PixelRect bounds;
  for (const VisualControl* c : visuals_) {
    if (!c->paints() || !c->Visible()) continue;
    const PixelRect r = Intersect(c->pixel_rect(), within);
    if (r.empty()) continue;
    if (bounds.empty()) {
      bounds = r;
      continue;
    }
    const int x0 = std::min(bounds.x, r.x), y0 = std::min(bounds.y, r.y);
    const int x1 = std::max(bounds.x + bounds.width, r.x + r.width);
    const int y1 = std::max(bounds.y + bounds.height, r.y + r.height);
    bounds = {x0, y0, x1 - x0, y1 - y0};
  }
  return bounds;
}

std::uint32_t Form::back_pixel() const {
  Color back = design_.BackColor;
  if (IsSystemColor(back))
    back = runtime_.backend().system_color(SystemColorIndex(back)).value_or(0x00C0C0C0u);
  return ToPixel(back);
}

PixelRect Form::reach(const PixelRect& client) const {
  int x0 = client.x, y0 = client.y;
  int x1 = client.x + client.width, y1 = client.y + client.height;
  for (const VisualControl* c : visuals_) {
    if (!c->paints() || !c->Visible()) continue;
    const PixelRect r = c->pixel_rect();
    // Tested against the client area and not the growing bounds, so a control that meets only
    // another's overhang adds nothing. In a client of 640 by 480, a control at 600 and 100 wide
    // stretches the reach to 700.
    if (Intersect(r, client).empty()) continue;
    x0 = std::min(x0, r.x);
    y0 = std::min(y0, r.y);
    x1 = std::max(x1, r.x + r.width);
    y1 = std::max(y1, r.y + r.height);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

void Form::paint_controls(Canvas& canvas, const PixelRect& clip, const PixelRect* within) {
  auto shown = [within](const VisualControl* c) {
    return c->paints() && c->Visible() && (!within || !Intersect(c->pixel_rect(), *within).empty());
  };
  // The background only where no picture covers it, so that painting straight
  // onto the screen never shows the background flash under a picture.
  const std::uint32_t back = back_pixel();
  const cairo_rectangle_int_t clip_rect{clip.x, clip.y, clip.width, clip.height};
  cairo_region_t* uncovered = cairo_region_create_rectangle(&clip_rect);
  // Every shown control must be subtracted before the first fill, or the background would be
  // painted under those still to come.
  for (VisualControl* c : visuals_) {
    if (!shown(c)) continue;
    const PixelRect r = c->pixel_rect();
    const cairo_rectangle_int_t covered{r.x, r.y, r.width, r.height};
    cairo_region_subtract_rectangle(uncovered, &covered);
  }
  for (int i = 0, n = cairo_region_num_rectangles(uncovered); i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(uncovered, i, &r);
    canvas.fill({r.x, r.y, r.width, r.height}, back);
  }
  cairo_region_destroy(uncovered);

  for (VisualControl* c : visuals_) {
    if (!shown(c)) continue;
    const PixelRect r = c->pixel_rect();
    if (Intersect(r, clip).empty()) continue;
    c->paint(canvas, r, clip);
  }
}

// For Return, a usable focused button goes before the default one. Otherwise the first usable
// button added with Default, or with Cancel for Escape, is pressed. False lets key_down() pass the
// key on.
bool Form::press_dialog_button(int key_code) {
  auto usable = [](CommandButton* b) { return b->shown() && b->usable(); };
  if (key_code == kKeyReturn) {
    if (auto* focused = dynamic_cast<CommandButton*>(focus_); focused && usable(focused)) {
      focused->press();
      return true;
    }
  }
  for (WidgetControl* w : widgets_) {
    if (w->kind() != ControlKind::CommandButton) continue;
    auto* b = static_cast<CommandButton*>(w);
    if ((key_code == kKeyReturn ? b->Default() : b->Cancel()) && usable(b)) {
      b->press();
      return true;
    }
  }
  return false;
}

void Form::key_down(int key_code, int shift) {
  runtime_.dispatch([&] {
    if (key_code == kKeyTab && tab(!(shift & kShiftMask))) return;
    if ((key_code == kKeyReturn || key_code == kKeyEscape) && press_dialog_button(key_code)) return;
    if (focus_)
      focus_->on_key_down(key_code, shift);
    else
      Form_KeyDown(key_code, shift);
  });
}

void Form::mouse_down(int button, int shift, double x, double y) {
  runtime_.dispatch([&] {
    // The button is recorded even when no control is hit, so a later move over bare form still
    // reports it.
    held_ |= button;
    pressed_ = control_at(x, y);
    if (!pressed_) return;
    const PixelRect r = pressed_->pixel_rect();
    pressed_->on_mouse_down(button, shift, x - r.x, y - r.y);
  });
}

void Form::mouse_up(int button, int, double x, double y) {
  runtime_.dispatch([&] {
    held_ &= ~button;
    // A click needs press and release over the same topmost control. pressed_ is cleared before
    // the handler runs, so input arriving during it does not continue the old press.
    VisualControl* pressed = std::exchange(pressed_, nullptr);
    if (pressed && pressed == control_at(x, y)) pressed->on_click();
  });
}

void Form::mouse_move(int buttons, int shift, double x, double y) {
  // Only buttons whose press this form has seen count: one already down when the window opened is
  // masked out, and the move is no drag.
  buttons &= held_;
  runtime_.dispatch([&] {
    // A drag that began on a control that follows drags stays with it.
    if (pressed_ && buttons && pressed_->follows_drags()) {
      // The position stays relative to the control, so it turns negative or exceeds the size once
      // the drag leaves it.
      const PixelRect r = pressed_->pixel_rect();
      pressed_->on_mouse_move(buttons & 7, shift, x - r.x, y - r.y);
      return;
    }
    // Moves over a painted control do not reach the form's handler.
    if (control_at(x, y)) return;
    const Screen& screen = runtime_.screen();
    Form_MouseMove(buttons & 7, shift, static_cast<float>(x * screen.TwipsPerPixelX()),
                   static_cast<float>(y * screen.TwipsPerPixelY()));
  });
}

// Goes straight to the form's handler, past Tab, the dialog buttons and the focused control.
void Form::window_key_down(int key_code, int shift) {
  runtime_.dispatch([&] { Form_KeyDown(key_code, shift); });
}

// Keeps held_ in step without touching pressed_, so no control gets a press or click from this
// path.
void Form::window_mouse_down(int button) { held_ |= button; }

void Form::window_mouse_up(int button) { held_ &= ~button; }

// No control is looked for here: the form's handler gets the move wherever it falls, in twips. At
// 15 twips per pixel, x 100 arrives as 1500.
void Form::window_mouse_move(int buttons, int shift, double x, double y) {
  buttons &= held_;
  runtime_.dispatch([&] {
    const Screen& screen = runtime_.screen();
    Form_MouseMove(buttons & 7, shift, static_cast<float>(x * screen.TwipsPerPixelX()),
                   static_cast<float>(y * screen.TwipsPerPixelY()));
  });
}

void Form::close_requested() {
  runtime_.dispatch([&] { Form_Unload(); });
}

// Closing the window ends the whole runtime here, not just this form.
void Form::Form_Unload() { runtime_.End(); }

}  // namespace toolkit
