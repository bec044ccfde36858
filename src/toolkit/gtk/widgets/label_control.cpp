/*
 * Shows a caption as plain text, its font and colour laid over it as Pango attributes. set_font
 * and set_text_color each store their value and call apply_attributes, which builds the list from
 * both, so they may come in either order. Until set_font is called, the label keeps its style's
 * font.
 */
#include "toolkit/gtk/widgets/label_control.h"

#include <memory>

#include "toolkit/gtk/handles.h"

namespace toolkit::gtk {

namespace {

guint16 Channel(std::uint32_t pixel, int shift) {
  // Times 257 spreads 8 bits over 16 with both ends kept: 0xFF gives 0xFFFF, 0x80 gives 0x8080.
  return static_cast<guint16>(((pixel >> shift) & 0xFFu) * 257u);
}

}  // namespace

LabelControl::LabelControl(const ControlSite& site) : GtkControl(site, gtk_label_new(""), nullptr) {
  GtkLabel* label = GTK_LABEL(widget());
  gtk_label_set_xalign(label, 0);
  gtk_label_set_yalign(label, 0);
  gtk_label_set_line_wrap(label, FALSE);
  gtk_label_set_use_markup(label, FALSE);
  gtk_label_set_use_underline(label, FALSE);
}

void LabelControl::set_caption(const std::string& caption) {
  gtk_label_set_text(GTK_LABEL(widget()), caption.c_str());
}

std::optional<PixelRect> LabelControl::natural_size() const {
  GtkRequisition natural;
  // Measured with the caption and attributes set so far, so a change to either may change the
  // answer.
  gtk_widget_get_preferred_size(widget(), nullptr, &natural);
  return PixelRect{0, 0, natural.width, natural.height};
}

void LabelControl::set_font(const WidgetFont& font) {
  font_ = font;
  has_font_ = true;
  apply_attributes();
}

void LabelControl::set_text_color(std::optional<std::uint32_t> pixel) {
  color_ = pixel;
  apply_attributes();
}

void LabelControl::apply_attributes() {
  // A fresh list each time, as the label's old one is replaced whole: a font or colour left out
  // here would be lost.
  const PangoAttrListPtr list(pango_attr_list_new());
  if (has_font_) {
    pango_attr_list_insert(list.get(), pango_attr_family_new(font_.family.c_str()));
    // Pixels, as the form measured the caption in them.
    pango_attr_list_insert(list.get(), pango_attr_size_new_absolute(
                                           static_cast<int>(font_.pixel_size * PANGO_SCALE + 0.5)));
    pango_attr_list_insert(
        list.get(), pango_attr_weight_new(font_.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL));
    pango_attr_list_insert(
        list.get(), pango_attr_style_new(font_.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL));
    pango_attr_list_insert(
        list.get(),
        pango_attr_underline_new(font_.underline ? PANGO_UNDERLINE_SINGLE : PANGO_UNDERLINE_NONE));
    pango_attr_list_insert(list.get(), pango_attr_strikethrough_new(font_.strikethrough));
  }
  // Red is in bits 16 to 23, blue in the lowest eight; with no colour, the style's shows.
  if (color_)
    pango_attr_list_insert(
        list.get(),
        pango_attr_foreground_new(Channel(*color_, 16), Channel(*color_, 8), Channel(*color_, 0)));
  gtk_label_set_attributes(GTK_LABEL(widget()), list.get());
}

}  // namespace toolkit::gtk
