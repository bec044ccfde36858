/*
 * Checks that the positions, visibility, sizes and fonts set on a form's controls arrive in its
 * headless widgets. Controls are placed in twips and widgets in pixels, so expected pixel values
 * are the twips divided by 15. LayoutTest finds a widget by name in the backend's first window,
 * and the auto-size test compares the label with text measured by the same runtime, because the
 * result depends on the font in use.
 */
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <string>

#include "toolkit/command_button.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/option_button.h"
#include "toolkit/form.h"
#include "toolkit/frame.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/runtime.h"

namespace toolkit {
namespace {

// At 96 dpi a pixel is 15 twips.
class LayoutForm : public Form {
 public:
  explicit LayoutForm(Runtime& rt)
      : Form(rt, {.geometry = {0, 0, 9000, 9000}, .Caption = "layout"}) {}
  Frame outer{*this, "outer", {.geometry = {600, 300, 6000, 4500}, .Caption = "Outer"}};
  Frame inner{*this, "inner", {.geometry = {300, 450, 3000, 1500}, .Container = &outer}};
  CommandButton deep{
      *this, "deep", {.geometry = {150, 300, 900, 300}, .Container = &inner, .TabIndex = 0}};
  OptionButton near{*this, "near", {.geometry = {150, 3000, 900, 300}, .Container = &outer}};
  // Starts at 15 by 15 twips, a single pixel, so a size that fits the text can come only from
  // AutoSize.
  Label sized{
      *this,
      "sized",
      {.geometry = {120, 6000, 15, 15}, .AutoSize = true, .Caption = "見本\r\nsecond line"}};
  Label fixed{*this,
              "fixed",
              {.geometry = {120, 7500, 1500, 300},
               .ForeColor = 0x0000FF,
               .font = {.Name = "ＭＳ 明朝", .Size = 12, .Bold = true},
               .Caption = "fixed"}};
};

class LayoutTest : public ::testing::Test {
 protected:
  // Touches the form first so that the window is there to search, and throws on an unknown name
  // because a reference cannot stand for a missing widget.
  HeadlessControl& widget(const std::string& name) {
    form.touch();
    HeadlessControl* c = backend.windows().at(0)->control(name);
    if (!c) throw std::runtime_error("no widget " + name);
    return *c;
  }

  HeadlessBackend backend;
  Runtime runtime{backend, "/nowhere"};
  LayoutForm form{runtime};
};

TEST_F(LayoutTest, APlaceInAFrameCountsFromItsOuterEdge) {
  EXPECT_EQ(widget("deep").rect, (PixelRect{10, 20, 60, 20}));
  // Horizontally outer gives 600/15 = 40, inner 300/15 = 20 and deep 150/15 = 10, so x is 70. rect
  // stays relative to the containing frame, while window_rect() adds up the frames around it.
  EXPECT_EQ(widget("deep").window_rect(), (PixelRect{40 + 20 + 10, 20 + 30 + 20, 60, 20}));
  EXPECT_EQ(widget("near").window_rect(), (PixelRect{50, 220, 60, 20}));
  form.outer.Left(1500);
  form.inner.Top(0);
  EXPECT_EQ(widget("deep").window_rect(), (PixelRect{100 + 20 + 10, 20 + 0 + 20, 60, 20}));
}

TEST_F(LayoutTest, WhatAHiddenFrameHoldsIsNotShown) {
  form.outer.Visible(false);
  EXPECT_FALSE(widget("deep").shown());
  EXPECT_FALSE(widget("near").shown());
  EXPECT_FALSE(form.deep.shown());
  // Visible() still gives the control's own setting, while shown() also depends on the frames
  // around it, here two levels up.
  EXPECT_TRUE(form.deep.Visible());
  form.outer.Visible(true);
  form.inner.Visible(false);
  EXPECT_FALSE(widget("deep").shown());
  EXPECT_TRUE(widget("near").shown());
  form.inner.Visible(true);
  EXPECT_TRUE(widget("deep").shown());
  form.deep.Visible(false);
  EXPECT_FALSE(widget("deep").shown());
}

TEST(LayoutHidden, AControlMadeInAHiddenFrameIsNotShown) {
  HeadlessBackend backend;
  Runtime runtime{backend, "/nowhere"};
  Form form(runtime, {.geometry = {0, 0, 3000, 3000}});
  Frame frame{form, "frame", {.geometry = {0, 0, 3000, 3000}, .Visible = false}};
  CommandButton button{form, "button", {.geometry = {0, 0, 900, 300}, .Container = &frame}};
  form.touch();
  EXPECT_FALSE(backend.windows().at(0)->control("button")->shown());
}

// The measured size of a text, in twips, as the label should take it.
PixelRect MeasuredTwips(Runtime& rt, const Font& font, const std::string& text) {
  // The result carries twips although its type is PixelRect, with x and y left at 0. The casts
  // drop any fraction of a twip.
  const TextExtent e = rt.text().measure(font, text, rt.screen().text_dpi());
  return {0, 0, static_cast<int>(e.width * rt.screen().TwipsPerPixelX()),
          static_cast<int>(e.height * rt.screen().TwipsPerPixelY())};
}

TEST_F(LayoutTest, AnAutoSizedLabelTakesTheSizeOfItsCaption) {
  const Font font;  // the design's default
  PixelRect want = MeasuredTwips(runtime, font, "見本\r\nsecond line");
  // Makes sure the line break counts in the measurement; otherwise a label that ignored its second
  // line could still match.
  ASSERT_GT(want.height, MeasuredTwips(runtime, font, "second line").height);
  EXPECT_EQ(form.sized.Width(), want.width);
  EXPECT_EQ(form.sized.Height(), want.height);
  EXPECT_EQ(widget("sized").rect.width, want.width / 15);
  EXPECT_EQ(widget("sized").rect.height, want.height / 15);

  form.sized.Caption("短い");
  want = MeasuredTwips(runtime, font, "短い");
  EXPECT_EQ(form.sized.Width(), want.width);
  EXPECT_EQ(form.sized.Height(), want.height);
  EXPECT_EQ(widget("sized").caption, "短い");

  form.sized.FontSize(24);
  want = MeasuredTwips(runtime, {.Size = 24}, "短い");
  EXPECT_EQ(form.sized.Width(), want.width);
  EXPECT_EQ(form.sized.Height(), want.height);
  EXPECT_EQ(widget("sized").rect.height, want.height / 15);
}

TEST_F(LayoutTest, ALabelWithoutAutoSizeKeepsItsSize) {
  form.fixed.Caption("a much longer caption than the label is wide");
  form.fixed.FontSize(30);
  EXPECT_EQ(form.fixed.Width(), 1500);
  EXPECT_EQ(form.fixed.Height(), 300);
  EXPECT_EQ(widget("fixed").rect, (PixelRect{8, 500, 100, 20}));
}

// Lists the fonts of that family instead of asking for the best match, which could return a
// substitute and hide that the family is absent. A null configuration means fontconfig's current
// one. The pattern, object set and font set belong to the caller and are freed here.
bool Installed(const std::string& family) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
  const bool found = fonts && fonts->nfont > 0;
  if (fonts) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return found;
}

TEST_F(LayoutTest, ALabelsWidgetDrawsInAnInstalledFamily) {
  const HeadlessControl& w = widget("fixed");
  EXPECT_EQ(w.caption, "fixed");
  EXPECT_EQ(w.text_color, ToPixel(0x0000FF));
  EXPECT_FALSE(w.font.family.empty());
  // The family the label asks for may be absent on the machine running the test, so the check is
  // that the chosen one is installed, not what it is called.
  EXPECT_TRUE(Installed(w.font.family)) << w.font.family;
  EXPECT_DOUBLE_EQ(w.font.pixel_size, 16);  // 12 points at 96 dpi
  EXPECT_TRUE(w.font.bold);
  EXPECT_FALSE(w.font.italic);
  EXPECT_TRUE(Installed(widget("sized").font.family)) << widget("sized").font.family;
  // The theme's own button text colour is left to the theme.
  EXPECT_EQ(widget("sized").text_color, std::nullopt);
  form.fixed.FontItalic(true);
  // w was taken before the change and is not looked up again, so the same widget has to be updated
  // in place.
  EXPECT_TRUE(w.font.italic);
}

}  // namespace
}  // namespace toolkit
