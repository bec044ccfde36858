#pragma once

namespace toolkit::gtk {

// Shared by the backend and its windows: once quitting, no host callback runs.
struct LoopState {
  bool quitting = false;
};

}  // namespace toolkit::gtk
