#include "toolkit/gtk/accessibility_bridge.h"

#include <atk-bridge.h>

#include <cstdlib>

#include "report/log.h"

namespace toolkit::gtk {

namespace {
constexpr char kOff[] = "NO_AT_BRIDGE";
}

DeferredAccessibilityBridge::DeferredAccessibilityBridge(bool defer) {
  if (!defer || std::getenv(kOff) != nullptr) return;
  // GTK brings the bridge up in gtk_init unless this is set.
  deferred_ = setenv(kOff, "1", 1) == 0;
}

void DeferredAccessibilityBridge::start() {
  if (!deferred_) return;
  deferred_ = false;
  unsetenv(kOff);  // the bridge reads it too
  if (atk_bridge_adaptor_init(nullptr, nullptr) != 0)
    report::Log(report::Level::kWarning, "screen readers cannot see the program's windows");
}

}  // namespace toolkit::gtk
