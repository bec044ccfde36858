#pragma once
#include <string>

#include "toolkit/control.h"
#include "toolkit/graphics/cursor.h"

namespace toolkit {

// A hidden image control that holds a cursor picture.
class ImageControl : public Control {
 public:
  ImageControl(Form& owner, std::string name, CursorImage picture)
      : Control(owner, std::move(name)), picture_(std::move(picture)) {}

  const CursorImage& Picture() const { return touch(), picture_; }

 private:
  CursorImage picture_;
};

}  // namespace toolkit
