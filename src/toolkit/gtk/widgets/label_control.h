#pragma once
#include "toolkit/gtk/widgets/gtk_control.h"

namespace toolkit::gtk {

// A label: its caption from the top-left corner, lines broken only where the
// caption breaks them, in a font and colour of its own.
class LabelControl : public GtkControl {
 public:
  explicit LabelControl(const ControlSite& site);
  void set_caption(const std::string& caption) override;
  void set_font(const WidgetFont& font) override;
  void set_text_color(std::optional<std::uint32_t> pixel) override;
  std::optional<PixelRect> natural_size() const override;

 private:
  void apply_attributes();

  WidgetFont font_;
  bool has_font_ = false;
  std::optional<std::uint32_t> color_;
};

}  // namespace toolkit::gtk
