#pragma once
#include <functional>
#include <stdexcept>
#include <string>

#include "toolkit/headless/headless_backend.h"

namespace testing_support {

// Acts on a dialog window of the headless backend as its user would.
class DialogScript {
 public:
  explicit DialogScript(toolkit::HeadlessWindow& window) : window_(window) {}

  toolkit::HeadlessWindow& window() { return window_; }
  toolkit::HeadlessControl& operator[](const std::string& name) {
    toolkit::HeadlessControl* c = window_.control(name);
    if (!c) throw std::runtime_error("the dialog has no " + name);
    return *c;
  }
  // Selects all of a box's text and types over it.
  void retype(const std::string& box, const std::string& text) {
    toolkit::HeadlessControl& c = (*this)[box];
    c.select_text(0, 1 << 20);
    c.type(text);
  }
  void press(const std::string& button) { (*this)[button].click(); }
  // The entry of a list with this text, clicked.
  void pick(const std::string& list, const std::string& item) {
    toolkit::HeadlessControl& c = (*this)[list];
    for (std::size_t i = 0; i < c.items.size(); ++i) {
      if (c.items[i] == item) {
        c.press_item(static_cast<int>(i));
        return;
      }
    }
    throw std::runtime_error(list + " holds no " + item);
  }
  void key(int key_code) { window_.host.key_down(key_code, 0); }

 private:
  toolkit::HeadlessWindow& window_;
};

// Has the backend run `script` in every modal dialog that opens.
inline void ScriptModals(toolkit::HeadlessBackend& backend,
                         std::function<void(DialogScript&)> script) {
  backend.on_modal = [script = std::move(script)](toolkit::HeadlessWindow& w) {
    DialogScript s(w);
    script(s);
  };
}

}  // namespace testing_support
