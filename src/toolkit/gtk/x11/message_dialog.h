#pragma once
#include <string>

#include "toolkit/gtk/loop_state.h"

namespace toolkit::gtk {

// A modal GtkMessageDialog with an OK button that Return presses, over the
// window that has the keyboard focus (centred on it), or centred on the
// screen, at the screen's `dpi` as the program's dialogs are. Runs its own
// loop until it is closed or the program quits.
void RunMessageDialog(const std::string& text, const std::string& title, double dpi,
                      const LoopState& loop);

// As RunMessageDialog, with the buttons `yes` and `no` in place of OK; Return presses `no`,
// the safe answer. True once `yes` was pressed.
bool RunQuestionDialog(const std::string& text, const std::string& title, const std::string& yes,
                       const std::string& no, double dpi, const LoopState& loop);

}  // namespace toolkit::gtk
