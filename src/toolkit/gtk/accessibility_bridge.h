#pragma once

namespace toolkit::gtk {

// The bridge that shows the program's windows to screen readers (AT-SPI).
// Running, it takes part in every turn of the main loop; a saver that shows
// only its painted display wakes for each fade step and needs none of it
// until a window a reader must read comes up. One per process, made before
// gtk_init.
class DeferredAccessibilityBridge {
 public:
  // Whether GTK is to start without the bridge. A user who turned the bridge
  // off (NO_AT_BRIDGE) keeps it off.
  explicit DeferredAccessibilityBridge(bool defer);
  DeferredAccessibilityBridge(const DeferredAccessibilityBridge&) = delete;
  DeferredAccessibilityBridge& operator=(const DeferredAccessibilityBridge&) = delete;

  // Brings the bridge up, if it was deferred, before a window a reader must
  // read is made.
  void start();

 private:
  bool deferred_ = false;
};

}  // namespace toolkit::gtk
