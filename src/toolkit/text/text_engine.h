#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/graphics/color.h"
#include "toolkit/graphics/font.h"
#include "toolkit/graphics/image.h"

namespace toolkit {

// Size of a block of text in pixels.
struct TextExtent {
  int width = 0;   // the longest line
  int height = 0;  // all lines together
  bool operator==(const TextExtent&) const = default;
};

// Lays out and draws text for every backend: fontconfig picks faces, HarfBuzz
// shapes, Cairo draws. Text is UTF-8; lines are broken at CR LF only. Sizes are
// in points, turned into pixels at the given resolution (dots per inch).
//
// measure() and print() use one layout, so a printed block always fits the
// measured one. An empty text is one empty line: width 0, one line high.
class TextEngine {
 public:
  TextEngine();
  ~TextEngine();
  TextEngine(const TextEngine&) = delete;
  TextEngine& operator=(const TextEngine&) = delete;

  TextExtent measure(const Font& font, std::string_view text, double dpi);

  // The installed family that the font's face name resolves to.
  std::string family(const Font& font) const;

  struct FaceListing {
    std::string name;
    bool japanese = false;  // it can draw Japanese, so it has a vertical form
  };
  // The faces a font list offers: every installed family by its Japanese name
  // where it has one, and the well-known Windows names the engine stands in
  // for. Vertical forms ("@" names) are not listed.
  std::vector<FaceListing> faces() const;
  // Whether a face name is one of those, or another name of theirs ("@",
  // width and case aside): a name that a font answers without guessing.
  bool face_answers(std::string_view name) const;

  // Draws text with its top-left corner at (x, y) in `color`; each line starts
  // at x. Returns the height of the block drawn, as measure() gives it.
  int print(Image& image, double x, double y, const Font& font, Color color, std::string_view text,
            double dpi);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace toolkit
