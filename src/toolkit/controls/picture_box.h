#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "toolkit/control.h"
#include "toolkit/graphics/color.h"
#include "toolkit/graphics/font.h"
#include "toolkit/graphics/image.h"

namespace toolkit {

class PictureBox;

// A picture box's drawing surface, as pixel copies take it.
struct Hdc {
  PictureBox* box = nullptr;
};

constexpr RasterOp SRCCOPY = RasterOp::SrcCopy;
constexpr RasterOp SRCAND = RasterOp::SrcAnd;

// Copies between the persistent images of two picture boxes; nothing is copied
// where source or destination lies outside its image. Returns nonzero.
int BitBlt(Hdc dst, int x, int y, int width, int height, Hdc src, int src_x, int src_y,
           RasterOp op);

enum ScaleModes : int { kScaleTwips = 1, kScalePixels = 3 };

// Beyond this much memory (256 MiB) a picture's image keeps less than its box
// even when no side is too long.
constexpr long long kMaxPictureImagePixels = 1LL << 26;

struct PictureBoxDesign {
  Geometry geometry;
  bool Visible = true;
  Color BackColor = 0x000000;
  Color ForeColor = 0xFFFFFF;
  toolkit::Font font;
  bool AutoSize = false;
  int ScaleMode = kScaleTwips;
};

// A borderless picture box with a persistent image that it shows wherever it is
// placed. The image follows the box's size in pixels.
class PictureBox : public VisualControl {
 public:
  PictureBox(Form& owner, std::string name, PictureBoxDesign design);

  // Fills the image with BackColor; the print position goes to the top left.
  void Cls();
  // Draws text at the print position in ForeColor and the box's font; CR LF
  // starts a new line at the left edge. The print position moves below it.
  void Print(std::string_view text);

  Color BackColor() const;
  void BackColor(Color v);
  Color ForeColor() const;
  void ForeColor(Color v);

  std::string FontName() const;
  float FontSize() const;
  bool FontBold() const;
  bool FontItalic() const;
  void FontName(const std::string& v);
  void FontSize(float v);
  void FontBold(bool v);
  void FontItalic(bool v);

  int ScaleMode() const;
  void ScaleMode(int v);
  float ScaleWidth() const;
  float ScaleHeight() const;

  Hdc hDC();
  void SetFocus();

  // The image holds at most `width` x `height` pixels of the box: its middle
  // part, where a centred picture meets the screen. By default, what an image
  // can hold. The box keeps its size; what lies outside that part is not kept.
  void hold_at_most(int width, int height);
  // The part of the box that the image holds, in the box's own pixels.
  PixelRect image_rect() const { return {origin_x_, origin_y_, image_.width(), image_.height()}; }

  std::function<void(int KeyCode, int Shift)> KeyDown;
  std::function<void()> Click;
  // X and Y in its scale: twips, or pixels with ScaleMode 3.
  std::function<void(int Button, int Shift, float X, float Y)> MouseDown;
  std::function<void(int Button, int Shift, float X, float Y)> MouseMove;

  // The persistent image, for painting and for tests; its top left lies at
  // image_rect()'s. What is drawn into it reaches the screen through its own
  // record of changes.
  const Image& image() const { return image_; }
  Image& image_for_drawing() { return image_; }

  bool paints() const override { return true; }
  void paint(Canvas& canvas, const PixelRect& at, const PixelRect& clip) const override;
  Region take_damage() override;
  void on_key_down(int key_code, int shift) override;
  void on_click() override;
  void on_mouse_down(int button, int shift, double x, double y) override;
  void on_mouse_move(int buttons, int shift, double x, double y) override;
  bool follows_drags() const override { return static_cast<bool>(MouseMove); }

 protected:
  void size_changed() override;
  void form_loaded() override;

 private:
  float scaled_x(double px) const;
  float scaled_y(double px) const;

  PictureBoxDesign design_;
  Image image_;
  double current_y_ = 0;  // pixels, from the box's top
  int hold_width_ = kMaxImageSide;
  int hold_height_ = kMaxImageSide;
  int origin_x_ = 0;  // where the image's top left lies in the box
  int origin_y_ = 0;
};

}  // namespace toolkit
