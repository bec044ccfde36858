/*
 * Draws into an image that outlives each paint, and shows that image inside the box. Callers use
 * box coordinates, while the image may hold only the middle of a large box, starting at origin_x_,
 * origin_y_; copies, printing, damage and painting each convert between the two. form_loaded() and
 * later size changes go through size_changed(), which settles the image's size and origin. Input
 * handlers turn pixels into the box's scale before calling the program's handlers.
 */
#include "toolkit/controls/picture_box.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "toolkit/form.h"
#include "toolkit/graphics/canvas.h"
#include "toolkit/runtime.h"

namespace toolkit {

namespace {
// A box coordinate in its image's pixels; one far beyond the image stays beyond it.
int in_image(int coordinate, int origin) {
  // The subtraction is done in 64 bits, as INT_MIN minus an origin of 10 would overflow an int;
  // the result is held to INT_MIN. Ordinarily 50 with an origin of 200 gives -150, left of the
  // image.
  return static_cast<int>(std::clamp(static_cast<long long>(coordinate) - origin,
                                     static_cast<long long>(INT_MIN),
                                     static_cast<long long>(INT_MAX)));
}
}  // namespace

int BitBlt(Hdc dst, int x, int y, int width, int height, Hdc src, int src_x, int src_y,
           RasterOp op) {
  // A handle without a box yields 0; otherwise the result is 1, however little of the copy falls
  // inside the images.
  if (!dst.box || !src.box) return 0;
  const PixelRect to = dst.box->image_rect();
  const PixelRect from = src.box->image_rect();
  BitBlt(dst.box->image_for_drawing(), in_image(x, to.x), in_image(y, to.y), width, height,
         src.box->image(), in_image(src_x, from.x), in_image(src_y, from.y), op);
  return 1;
}

PictureBox::PictureBox(Form& owner, std::string name, PictureBoxDesign design)
    : VisualControl(owner, std::move(name), design.geometry, design.Visible),
      design_(std::move(design)) {}

void PictureBox::form_loaded() { size_changed(); }

void PictureBox::hold_at_most(int width, int height) {
  touch();
  // At least one pixel a side, and no more than an image can hold.
  width = std::clamp(width, 1, kMaxImageSide);
  height = std::clamp(height, 1, kMaxImageSide);
  if (width == hold_width_ && height == hold_height_) return;
  hold_width_ = width;
  hold_height_ = height;
  size_changed();
}

void PictureBox::size_changed() {
  const PixelRect box = pixel_rect();
  int width = std::clamp(box.width, 0, hold_width_);
  int height = std::clamp(box.height, 0, hold_height_);
  // The product is taken in 64 bits. Exceeding the limit means both sides are above zero, so the
  // divisions are defined. If 10000 x 8000 got this far, the width would become 67108864 / 8000 =
  // 8388.
  if (static_cast<long long>(width) * height > kMaxPictureImagePixels) {
    // The longer side gives way.
    if (width >= height)
      width = static_cast<int>(kMaxPictureImagePixels / height);
    else
      height = static_cast<int>(kMaxPictureImagePixels / width);
  }
  // Centres the held part: a box 1000 wide with 600 held starts at 200. A box held whole has
  // origin 0.
  const int x = (std::max(box.width, 0) - width) / 2;
  const int y = (std::max(box.height, 0) - height) / 2;
  if (x == origin_x_ && y == origin_y_) {
    image_.resize(width, height, design_.BackColor);
    return;
  }
  // The part held moves within the box: what both parts share keeps its pixels.
  Image next(width, height, design_.BackColor);
  // Shifts by old origin minus new: going from 0 to 200, column 250 lands at 50, which is still
  // box column 250.
  BitBlt(next, origin_x_ - x, origin_y_ - y, image_.width(), image_.height(), image_, 0, 0,
         RasterOp::SrcCopy);
  image_ = std::move(next);
  origin_x_ = x;
  origin_y_ = y;
}

// The image records changes in its own pixels; callers get them in the box's, so each rectangle
// moves by the origin.
Region PictureBox::take_damage() {
  Region damage = image_.take_damage();
  if (origin_x_ == 0 && origin_y_ == 0) return damage;
  std::vector<PixelRect> rects = damage.rects();
  for (PixelRect& r : rects) {
    r.x += origin_x_;
    r.y += origin_y_;
  }
  Region moved;
  moved.add(rects);
  return moved;
}

void PictureBox::Cls() {
  touch();
  image_.fill(design_.BackColor);
  current_y_ = 0;
}

void PictureBox::Print(std::string_view text) {
  touch();
  const double dpi = runtime().screen().text_dpi();
  // current_y_ counts from the box's top, so a changed origin does not disturb it. Text starts at
  // the box's left edge, and the position advances even where the image does not hold the text.
  current_y_ += runtime().text().print(image_, -origin_x_, current_y_ - origin_y_, design_.font,
                                       design_.ForeColor, text, dpi);
}

Color PictureBox::BackColor() const { return touch(), design_.BackColor; }
void PictureBox::BackColor(Color v) {
  touch();
  // Pixels already drawn stay; the colour serves the next Cls() and the fill passed on in
  // size_changed().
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

float PictureBox::ScaleWidth() const {
  touch();
  const float w = Width();
  // Width() is in twips: 3000 at 15 twips per pixel gives 200. A mode other than pixels is treated
  // as twips.
  return design_.ScaleMode == kScalePixels ? w / runtime().screen().TwipsPerPixelX() : w;
}

float PictureBox::ScaleHeight() const {
  touch();
  const float h = Height();
  return design_.ScaleMode == kScalePixels ? h / runtime().screen().TwipsPerPixelY() : h;
}

Hdc PictureBox::hDC() {
  touch();
  // The handle names the box, not its image, so it still works after a resize replaces the image,
  // but it must not outlive the box.
  return Hdc{this};
}

void PictureBox::SetFocus() {
  touch();
  Parent().focus(this);
}

void PictureBox::paint(Canvas& canvas, const PixelRect& at, const PixelRect& clip) const {
  // The image may be smaller than the box for a moment, or hold only its
  // middle: the rest is not drawn.
  const PixelRect held{at.x + origin_x_, at.y + origin_y_, image_.width(), image_.height()};
  const PixelRect shown = Intersect(clip, Intersect(at, held));
  if (shown.empty()) return;
  // A cleared picture is one colour: no pixels need go anywhere.
  if (const auto u = image_.uniform_pixel()) return canvas.fill(shown, *u);
  // The source rectangle is relative to the image: held from 300 and shown from 350, it starts at
  // column 50.
  canvas.put_image(image_, held.x, held.y,
                   {shown.x - held.x, shown.y - held.y, shown.width, shown.height});
}

void PictureBox::on_key_down(int key_code, int shift) {
  // Calling an empty std::function throws, so a handler that was not set is skipped.
  if (KeyDown) KeyDown(key_code, shift);
}

void PictureBox::on_click() {
  if (Click) Click();
}

float PictureBox::scaled_x(double px) const {
  if (design_.ScaleMode == kScalePixels) return static_cast<float>(px);
  return static_cast<float>(px * runtime().screen().TwipsPerPixelX());
}

float PictureBox::scaled_y(double px) const {
  if (design_.ScaleMode == kScalePixels) return static_cast<float>(px);
  return static_cast<float>(px * runtime().screen().TwipsPerPixelY());
}

void PictureBox::on_mouse_down(int button, int shift, double x, double y) {
  // Positions arrive in pixels and are scaled here, so handlers see the same units as ScaleWidth()
  // and ScaleHeight().
  if (MouseDown) MouseDown(button, shift, scaled_x(x), scaled_y(y));
}

void PictureBox::on_mouse_move(int buttons, int shift, double x, double y) {
  if (MouseMove) MouseMove(buttons, shift, scaled_x(x), scaled_y(y));
}

}  // namespace toolkit
