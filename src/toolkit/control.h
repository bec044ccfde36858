#pragma once
#include <string>

#include "toolkit/backend.h"
#include "toolkit/graphics/region.h"

namespace toolkit {

class Canvas;
class Form;
class Runtime;

// A control owned by a form as a named member. Every accessor passes through
// touch(), the form's load guard.
class Control {
 public:
  Control(Form& owner, std::string name);
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& Name() const { return name_; }
  Form& Parent() const { return owner_; }

  // Called once when the owning form has loaded.
  virtual void form_loaded() {}

 protected:
  void touch() const;
  Runtime& runtime() const;

 private:
  Form& owner_;
  std::string name_;
};

// Geometry of a control, in twips within its form.
struct Geometry {
  float Left = 0;
  float Top = 0;
  float Width = 0;
  float Height = 0;
};

// A control with a place on the form.
class VisualControl : public Control {
 public:
  VisualControl(Form& owner, std::string name, Geometry geometry, bool visible);

  float Left() const;
  float Top() const;
  float Width() const;
  float Height() const;
  bool Visible() const;
  void Left(float v);
  void Top(float v);
  void Width(float v);
  void Height(float v);
  void Visible(bool v);

  // Where the control lies on its form, in pixels.
  PixelRect pixel_rect() const;
  // Painted by the form when visible, placed at `at`, only within `clip`
  // (both in window pixels); only painted controls take input. What changes
  // reaches the screen when the form shows its drawing: a control moved away
  // and back in the meantime costs nothing.
  virtual void paint(Canvas&, const PixelRect& /*at*/, const PixelRect& /*clip*/) const {}
  virtual bool paints() const { return false; }
  // Where the content changed since the last call, in the control's own pixels.
  virtual Region take_damage() { return {}; }

  // Input routed here by the form.
  virtual void on_key_down(int /*key_code*/, int /*shift*/) {}
  virtual void on_click() {}
  // In pixels from the control's own top-left corner.
  virtual void on_mouse_down(int /*button*/, int /*shift*/, double /*x*/, double /*y*/) {}
  virtual void on_mouse_move(int /*buttons*/, int /*shift*/, double /*x*/, double /*y*/) {}
  // Whether a drag that began on it goes on reaching it wherever it moves.
  virtual bool follows_drags() const { return false; }

 protected:
  // After a change of size (in pixels) or of the twips behind it.
  virtual void size_changed() {}
  // After any change of place or size, and of visibility.
  virtual void placed() {}
  virtual void visibility_changed() {}
  void set_size_unguarded(float width, float height);

 private:
  Geometry geometry_;
  bool visible_;
};

}  // namespace toolkit
