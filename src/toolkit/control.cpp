/*
 * Registers controls with their form and keeps the geometry and visibility of those that have a
 * place on it. The public accessors call the form's guard before they read or write. A setter that
 * finds a real change stores it first and then calls the virtual hooks, so overrides already see
 * the new state.
 */
#include "toolkit/control.h"

#include <cmath>

#include "toolkit/form.h"
#include "toolkit/runtime.h"

namespace toolkit {

Control::Control(Form& owner, std::string name) : owner_(owner), name_(std::move(name)) {
  // The form receives the reference while only this base part exists; a virtual call made from
  // here would not reach a derived override.
  owner_.add_control(*this);
}

void Control::touch() const { owner_.touch(); }

Runtime& Control::runtime() const { return owner_.runtime(); }

VisualControl::VisualControl(Form& owner, std::string name, Geometry geometry, bool visible)
    : Control(owner, std::move(name)), geometry_(geometry), visible_(visible) {
  owner.add_visual(*this);
}

float VisualControl::Left() const { return touch(), geometry_.Left; }
float VisualControl::Top() const { return touch(), geometry_.Top; }
float VisualControl::Width() const { return touch(), geometry_.Width; }
float VisualControl::Height() const { return touch(), geometry_.Height; }
bool VisualControl::Visible() const { return touch(), visible_; }

void VisualControl::Left(float v) {
  touch();
  if (v == geometry_.Left) return;
  geometry_.Left = v;
  placed();
}

void VisualControl::Top(float v) {
  touch();
  if (v == geometry_.Top) return;
  geometry_.Top = v;
  placed();
}

void VisualControl::Width(float v) {
  touch();
  if (v == geometry_.Width) return;
  geometry_.Width = v;
  // The size hook runs before the placement hook, so placed() can rely on whatever size_changed()
  // has updated.
  size_changed();
  placed();
}

void VisualControl::Height(float v) {
  touch();
  if (v == geometry_.Height) return;
  geometry_.Height = v;
  size_changed();
  placed();
}

void VisualControl::Visible(bool v) {
  touch();
  if (v == visible_) return;
  visible_ = v;
  visibility_changed();
}

// Skips the guard and size_changed(), so an override of that hook can correct the size without
// calling itself again.
void VisualControl::set_size_unguarded(float width, float height) {
  geometry_.Width = width;
  geometry_.Height = height;
  placed();
}

PixelRect VisualControl::pixel_rect() const {
  const Screen& screen = runtime().screen();
  const float tx = screen.TwipsPerPixelX();
  const float ty = screen.TwipsPerPixelY();
  auto px = [](float twips, float per_pixel) {
    // Rounds to the nearest pixel, by default with halves to even: at 15 twips per pixel, 100
    // gives 7 and 37.5 gives 2.
    return static_cast<int>(std::nearbyint(static_cast<double>(twips) / per_pixel));
  };
  return {px(geometry_.Left, tx), px(geometry_.Top, ty), px(geometry_.Width, tx),
          px(geometry_.Height, ty)};
}

}  // namespace toolkit
