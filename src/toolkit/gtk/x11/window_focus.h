#pragma once
#include <gtk/gtk.h>

namespace toolkit::gtk {

// Whether a window manager runs on the screen of a realized top-level window.
bool WindowManagerRunningFor(GtkWidget* window);

// Whether a window manager stacks the realized top-level window and hands it
// the focus: one runs and the window is not override-redirect.
bool ManagedByWindowManager(GtkWidget* window);

// Gives a shown top-level window the keyboard focus: asks the window manager,
// or when it does not manage the window sets the X focus itself, as nobody
// else hands it out. A hidden window stays hidden.
void TakeFocus(GtkWidget* window);

// Whether the X keyboard focus is on a window of this process (on the display
// of `window`).
bool FocusIsOurs(GtkWidget* window);

// The X window that has the keyboard focus on the display of `window`: None,
// PointerRoot or a window of any program.
unsigned long FocusOwner(GtkWidget* window);

// Sends every key to the shown top-level window, whoever has the focus;
// false when another program holds the keyboard. The grab ends when the
// window is hidden.
bool GrabKeyboard(GtkWidget* window);

// The shown top-level window of this process that has the keyboard focus,
// other than `except`; null if none.
GtkWindow* ActiveWindow(GtkWidget* except);

}  // namespace toolkit::gtk
