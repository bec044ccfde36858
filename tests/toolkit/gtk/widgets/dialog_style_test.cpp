#include "toolkit/gtk/widgets/dialog_style.h"

#include <gtest/gtest.h>

#include <clocale>

#include "support/scoped_locale.h"
#include "toolkit/gtk/gobject_ptr.h"
#include "toolkit/gtk/load_css.h"

namespace toolkit::gtk {
namespace {

class DialogStyleInLocale : public testing::TestWithParam<const char*> {};

// GTK puts the whole C library into the user's locale at its start, and reads
// a style sheet's numbers with a full stop whatever that locale is.
TEST_P(DialogStyleInLocale, GtkTakesTheStyleSheet) {
  testing_support::ScopedLocale locale(LC_ALL, GetParam());
  ASSERT_TRUE(locale.ok()) << GetParam() << " is not generated (scripts/setup.sh makes it)";
  struct Case {
    double pixel_size;
    double scale;
    const char* font_size;
  };
  const Case cases[] = {{12, 1, "font-size: 12.00px;"},
                        {13.3333, 1.5, "font-size: 13.33px;"},
                        {21.125, 2.25, "font-size: 21.12px;"}};
  for (const Case& c : cases) {
    WidgetStyle style;
    style.font.family = "IPAPGothic";
    style.font.pixel_size = c.pixel_size;
    style.scale = c.scale;
    const std::string css = DialogCss(style, "sorazumi-test");
    EXPECT_NE(css.find(c.font_size), std::string::npos) << css;
    GObjectPtr<GtkCssProvider> provider(gtk_css_provider_new());
    EXPECT_NO_THROW(LoadCss(provider.get(), css)) << css;
  }
}

INSTANTIATE_TEST_SUITE_P(CommaDecimal, DialogStyleInLocale,
                         testing::ValuesIn(testing_support::kCommaDecimalLocales));

}  // namespace
}  // namespace toolkit::gtk
