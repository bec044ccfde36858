#include "toolkit/gtk/widgets/command_button_control.h"

#include <cstdio>

#include "toolkit/gtk/load_css.h"

namespace toolkit::gtk {

CommandButtonControl::CommandButtonControl(const ControlSite& site)
    : GtkControl(site, gtk_button_new_with_label(""), nullptr),
      clicked_(widget(), "clicked", G_CALLBACK(OnClicked), this) {}

CommandButtonControl::~CommandButtonControl() { set_face_color(std::nullopt); }

void CommandButtonControl::set_caption(const std::string& caption) {
  gtk_button_set_label(GTK_BUTTON(widget()), caption.c_str());
}

void CommandButtonControl::set_face_color(std::optional<std::uint32_t> pixel) {
  GtkStyleContext* context = gtk_widget_get_style_context(widget());
  if (face_) {
    gtk_style_context_remove_provider(context, GTK_STYLE_PROVIDER(face_.get()));
    face_.reset();
  }
  if (!pixel) return;
  char css[256];
  // The face in one flat colour, at once (no fading from the last); a press
  // darkens it, as the theme's would.
  std::snprintf(css, sizeof css,
                "button { background-image: none; background-color: #%06x; transition: none; }\n"
                "button:active, button:checked { background-image: image(alpha(black, 0.15)); }",
                static_cast<unsigned>(*pixel & 0xFFFFFFu));
  face_.reset(gtk_css_provider_new());
  LoadCss(face_.get(), css);
  // Above the dialog's own style, which is the application's.
  gtk_style_context_add_provider(context, GTK_STYLE_PROVIDER(face_.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
}

void CommandButtonControl::OnClicked(GtkButton*, gpointer self) {
  auto* c = static_cast<CommandButtonControl*>(self);
  if (c->live()) c->events().clicked();
}

}  // namespace toolkit::gtk
