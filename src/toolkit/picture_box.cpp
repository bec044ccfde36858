/*
 * Implements a control that draws into its own persistent image, which paint() later copies to the
 * window. Cls() and Print() change image_ and share current_y_, the height at which the next text
 * starts. Sizes and mouse positions pass through ScaleMode on their way to the program: pixels for
 * kScalePixels, twips for any other value. Input arrives through the on_ methods, which call the
 * program's handler if one is set.
 */
#include "toolkit/picture_box.h"

#include <algorithm>
#include <cmath>

#include "toolkit/canvas.h"
#include "toolkit/form.h"
#include "toolkit/runtime.h"

namespace toolkit {

// Returns 0 only when a handle has no box. A block clipped away entirely still gives 1.
int BitBlt(Hdc dst, int x, int y, int width, int height, Hdc src, int src_x, int src_y,
           RasterOp op) {
  if (!dst.box || !src.box) return 0;
  BitBlt(dst.box->image_for_drawing(), x, y, width, height, src.box->image(), src_x, src_y, op);
  return 1;
}

PictureBox::PictureBox(Form& owner, std::string name, PictureBoxDesign design)
    : VisualControl(owner, std::move(name), design.geometry, design.Visible),
      design_(std::move(design)) {}

void PictureBox::form_loaded() { size_changed(); }

// Runs on load and on each size change. The part that still fits keeps its pixels, and only new
// area takes BackColor.
void PictureBox::size_changed() {
  const PixelRect r = pixel_rect();
  image_.resize(r.width, r.height, design_.BackColor);
}

void PictureBox::Cls() {
  touch();
  image_.fill(design_.BackColor);
  current_y_ = 0;
}

// Text starts at the left edge, and current_y_ grows by what the engine returns, so successive
// calls stack downwards until Cls() goes back to the top.
void PictureBox::Print(std::string_view text) {
  touch();
  const double dpi = runtime().screen().text_dpi();
  current_y_ +=
      runtime().text().print(image_, 0, current_y_, design_.font, design_.ForeColor, text, dpi);
}

Color PictureBox::BackColor() const { return touch(), design_.BackColor; }
// Existing pixels keep their colour; the new one shows at the next Cls() or in area gained by a
// resize.
void PictureBox::BackColor(Color v) {
  touch();
  design_.BackColor = v;
}
Color PictureBox::ForeColor() const { return touch(), design_.ForeColor; }
void PictureBox::ForeColor(Color v) {
  touch();
  design_.ForeColor = v;
}

std::string PictureBox::FontName() const { return touch(), design_.font.Name; }
float PictureBox::FontSize() const { return touch(), design_.font.Size; }
bool PictureBox::FontBold() const { return touch(), design_.font.Bold; }
bool PictureBox::FontItalic() const { return touch(), design_.font.Italic; }
void PictureBox::FontName(const std::string& v) { touch(), design_.font.Name = v; }
void PictureBox::FontSize(float v) { touch(), design_.font.Size = v; }
void PictureBox::FontBold(bool v) { touch(), design_.font.Bold = v; }
void PictureBox::FontItalic(bool v) { touch(), design_.font.Italic = v; }

int PictureBox::ScaleMode() const { return touch(), design_.ScaleMode; }
void PictureBox::ScaleMode(int v) { touch(), design_.ScaleMode = v; }

// Width() is in twips, so a box 1500 wide at 15 twips per pixel reports 100 in pixel mode.
float PictureBox::ScaleWidth() const {
  touch();
  const float w = Width();
  return design_.ScaleMode == kScalePixels ? w / runtime().screen().TwipsPerPixelX() : w;
}

float PictureBox::ScaleHeight() const {
  touch();
  const float h = Height();
  return design_.ScaleMode == kScalePixels ? h / runtime().screen().TwipsPerPixelY() : h;
}

// The handle points at this box, so it must not be used after the box is gone.
Hdc PictureBox::hDC() {
  touch();
  return Hdc{this};
}

void PictureBox::SetFocus() {
  touch();
  Parent().focus(this);
}

void PictureBox::paint(Canvas& canvas, const PixelRect& at, const PixelRect& clip) const {
  // The image may be smaller than the box for a moment: the rest is not drawn.
  const PixelRect shown = Intersect(
      clip, {at.x, at.y, std::min(at.width, image_.width()), std::min(at.height, image_.height())});
  // Nothing is left to draw when the clip misses the image.
  if (shown.empty()) return;
  // A cleared picture is one colour: no pixels need go anywhere.
  if (const auto u = image_.uniform_pixel()) return canvas.fill(shown, *u);
  // The source rectangle is relative to the image: with the box at x = 10 and the clip starting at
  // 25, copying starts at image column 15.
  canvas.put_image(image_, at.x, at.y, {shown.x - at.x, shown.y - at.y, shown.width, shown.height});
}

void PictureBox::on_key_down(int key_code, int shift) {
  if (KeyDown) KeyDown(key_code, shift);
}

void PictureBox::on_click() {
  if (Click) Click();
}

// Mouse positions arrive in pixels and leave in the unit that ScaleWidth() uses, so a handler can
// compare the two.
float PictureBox::scaled_x(double px) const {
  if (design_.ScaleMode == kScalePixels) return static_cast<float>(px);
  return static_cast<float>(px * runtime().screen().TwipsPerPixelX());
}

float PictureBox::scaled_y(double px) const {
  if (design_.ScaleMode == kScalePixels) return static_cast<float>(px);
  return static_cast<float>(px * runtime().screen().TwipsPerPixelY());
}

void PictureBox::on_mouse_down(int button, int shift, double x, double y) {
  if (MouseDown) MouseDown(button, shift, scaled_x(x), scaled_y(y));
}

void PictureBox::on_mouse_move(int buttons, int shift, double x, double y) {
  if (MouseMove) MouseMove(buttons, shift, scaled_x(x), scaled_y(y));
}

}  // namespace toolkit
