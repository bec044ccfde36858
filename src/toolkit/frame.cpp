/*
 * Keeps a group box's caption in caption_, which can be set while there is no native control;
 * sync() hands the stored text to the native control it is given.
 */
#include "toolkit/frame.h"

namespace toolkit {

Frame::Frame(Form& owner, std::string name, FrameDesign design)
    : WidgetControl(owner, std::move(name), ControlKind::Frame, design.geometry, design.Visible,
                    design.Container, -1, {}),
      caption_(std::move(design.Caption)) {}

std::string Frame::Caption() const { return touch(), caption_; }

void Frame::Caption(const std::string& v) {
  touch();
  if (v == caption_) return;
  caption_ = v;
  if (native()) native()->set_caption(v);
}

void Frame::sync(NativeControl& native) { native.set_caption(caption_); }

}  // namespace toolkit
