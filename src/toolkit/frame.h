#pragma once
#include <string>

#include "toolkit/widget_control.h"

namespace toolkit {

struct FrameDesign {
  Geometry geometry;
  bool Visible = true;
  Frame* Container = nullptr;
  std::string Caption;
};

// A captioned group box, and the container of the controls placed in it: they
// show only while it shows, and their places count from its outer edge.
class Frame : public WidgetControl {
 public:
  Frame(Form& owner, std::string name, FrameDesign design);

  std::string Caption() const;
  void Caption(const std::string& v);

 protected:
  void sync(NativeControl& native) override;

 private:
  std::string caption_;
};

}  // namespace toolkit
