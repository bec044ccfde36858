#pragma once
#include <string>

#include "toolkit/backend.h"

namespace toolkit {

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
  // Painted by the form when visible; only painted controls take input.
  virtual void paint(cairo_t*, const PixelRect& /*at*/) const {}
  virtual bool paints() const { return false; }

  // Input routed here by the form.
  virtual void on_key_down(int /*key_code*/, int /*shift*/) {}
  virtual void on_click() {}

 protected:
  // After a change of size (in pixels) or of the twips behind it.
  virtual void size_changed() {}
  void set_size_unguarded(float width, float height);
  // Asks the form to repaint the control's rectangle.
  void invalidate() const;

 private:
  void moved(const PixelRect& before);

  Geometry geometry_;
  bool visible_;
};

}  // namespace toolkit
