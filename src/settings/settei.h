#pragma once
#include "toolkit/form.h"

namespace sorazumi {

class Module1;

// The settings dialog: a fixed window titled "設定", centred on the screen.
class SETTEI : public toolkit::Form {
 public:
  explicit SETTEI(Module1& module1);

 protected:
  void Form_Load() override;

 private:
  Module1& module1_;
};

}  // namespace sorazumi
