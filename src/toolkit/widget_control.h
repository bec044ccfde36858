#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "toolkit/control.h"
#include "toolkit/graphics/color.h"
#include "toolkit/native_control.h"

namespace toolkit {

class Frame;

// A control that a dialog window shows as a widget of its own. The control
// holds the state and the rules; its widget only shows them and reports the
// user's input. On a window that shows no widgets it keeps its state alone.
//
// Geometry is in twips within its container: the form, or the frame it lies
// in, measured from the frame's outer edge.
class WidgetControl : public VisualControl, protected ControlEvents {
 public:
  WidgetControl(Form& owner, std::string name, ControlKind kind, Geometry geometry, bool visible,
                Frame* container, int tab_index, std::string accessible_name);
  ~WidgetControl() override;

  ControlKind kind() const { return kind_; }
  Frame* Container() const { return container_; }
  // The place in the focus order; -1 for a control that Tab never reaches.
  int TabIndex() const { return tab_index_; }
  // Moves the keyboard focus here.
  void SetFocus();
  // Visible, and so is every frame it lies in.
  bool shown() const;
  // Whether Tab may bring the focus here now.
  virtual bool takes_tab_focus() const;
  // A disabled control shows greyed and takes neither input nor the focus.
  bool Enabled() const;
  void Enabled(bool v);
  // Enabled, and so is every frame it lies in.
  bool usable() const;

  NativeControl* native() const { return native_.get(); }
  // Sends what waits to be shown (a list's new entries, its selection) to the
  // widget; the form calls it before the screen is brought up to date.
  virtual void flush() {}

 protected:
  // Sends every property to a widget just made; rect and visibility are sent.
  virtual void sync(NativeControl& native) = 0;
  // Runs the handler of a user's input as every event handler runs.
  void run_handler(const std::function<void()>& handler);
  // A colour for the widget: nullopt where it is the theme's own element.
  std::optional<std::uint32_t> widget_color(Color c, int theme_element) const;

  void form_loaded() override;
  void placed() override;
  void visibility_changed() override;
  void focused() override;

 private:
  void make_native();

  ControlKind kind_;
  Frame* container_;
  int tab_index_;
  std::string accessible_name_;
  std::unique_ptr<NativeControl> native_;
  bool enabled_ = true;
  bool made_ = false;
};

}  // namespace toolkit
