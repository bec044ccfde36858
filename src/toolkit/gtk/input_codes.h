#pragma once
#include <gdk/gdk.h>

namespace toolkit::gtk {

// A GDK key value as a Windows virtual-key code, which the forms expect. Pass
// the key's unshifted value (level 0), as virtual keys name keys, not characters.
// Keys without a known code map to a non-zero code of their own.
int VirtualKeyFromKeyval(guint keyval);

// The key's value without Shift and the like (level 0 of its group): virtual
// keys name keys.
guint BaseKeyval(const GdkEventKey* event);

// Shift, Ctrl, Alt of a GDK modifier state as kShiftMask | kCtrlMask | kAltMask.
int ShiftFromState(guint state);

// An X button number as kLeftButton, kRightButton, kMiddleButton; 0 for others.
int ButtonFromGdk(guint button);

// The buttons held in a GDK modifier state, as a mask of the MouseButton bits.
int ButtonsFromState(guint state);

}  // namespace toolkit::gtk
