/*
 * Translates GDK key values, modifier states and button numbers into the toolkit's own codes and
 * masks, keeping no state between calls. For a key event, BaseKeyval() first finds the unshifted
 * key value, which VirtualKeyFromKeyval() then looks up, trying the contiguous ranges before the
 * table. Modifiers and held buttons are read bit by bit from the same kind of state word.
 */
#include "toolkit/gtk/input_codes.h"

#include "toolkit/backend.h"

namespace toolkit::gtk {

namespace {

struct KeyCode {
  guint keyval;
  int vk;
};

// Different key values may share a code, as Return and KP_Enter share 13. Letters, digits and
// function keys are not listed, as the range tests in VirtualKeyFromKeyval() take them first.
constexpr KeyCode kKeys[] = {
    {GDK_KEY_BackSpace, 8},      {GDK_KEY_Tab, 9},
    {GDK_KEY_ISO_Left_Tab, 9},   {GDK_KEY_Clear, 12},
    {GDK_KEY_Return, 13},        {GDK_KEY_KP_Enter, 13},
    {GDK_KEY_Shift_L, 16},       {GDK_KEY_Shift_R, 16},
    {GDK_KEY_Control_L, 17},     {GDK_KEY_Control_R, 17},
    {GDK_KEY_Alt_L, 18},         {GDK_KEY_Alt_R, 18},
    {GDK_KEY_Meta_L, 18},        {GDK_KEY_Meta_R, 18},
    {GDK_KEY_Pause, 19},         {GDK_KEY_Caps_Lock, 20},
    {GDK_KEY_Kana_Shift, 21},    {GDK_KEY_Hiragana_Katakana, 21},
    {GDK_KEY_Escape, 27},        {GDK_KEY_Henkan, 28},
    {GDK_KEY_Muhenkan, 29},      {GDK_KEY_space, 32},
    {GDK_KEY_KP_Space, 32},      {GDK_KEY_Page_Up, 33},
    {GDK_KEY_KP_Page_Up, 33},    {GDK_KEY_Page_Down, 34},
    {GDK_KEY_KP_Page_Down, 34},  {GDK_KEY_End, 35},
    {GDK_KEY_KP_End, 35},        {GDK_KEY_Home, 36},
    {GDK_KEY_KP_Home, 36},       {GDK_KEY_Left, 37},
    {GDK_KEY_KP_Left, 37},       {GDK_KEY_Up, 38},
    {GDK_KEY_KP_Up, 38},         {GDK_KEY_Right, 39},
    {GDK_KEY_KP_Right, 39},      {GDK_KEY_Down, 40},
    {GDK_KEY_KP_Down, 40},       {GDK_KEY_Select, 41},
    {GDK_KEY_Print, 44},         {GDK_KEY_Insert, 45},
    {GDK_KEY_KP_Insert, 45},     {GDK_KEY_Delete, 46},
    {GDK_KEY_KP_Delete, 46},     {GDK_KEY_Help, 47},
    {GDK_KEY_Super_L, 91},       {GDK_KEY_Super_R, 92},
    {GDK_KEY_Menu, 93},          {GDK_KEY_KP_Multiply, 106},
    {GDK_KEY_KP_Add, 107},       {GDK_KEY_KP_Separator, 108},
    {GDK_KEY_KP_Subtract, 109},  {GDK_KEY_KP_Decimal, 110},
    {GDK_KEY_KP_Divide, 111},    {GDK_KEY_Num_Lock, 144},
    {GDK_KEY_Scroll_Lock, 145},  {GDK_KEY_semicolon, 186},
    {GDK_KEY_equal, 187},        {GDK_KEY_comma, 188},
    {GDK_KEY_minus, 189},        {GDK_KEY_period, 190},
    {GDK_KEY_slash, 191},        {GDK_KEY_grave, 192},
    {GDK_KEY_bracketleft, 219},  {GDK_KEY_backslash, 220},
    {GDK_KEY_bracketright, 221}, {GDK_KEY_apostrophe, 222},

};

}  // namespace

int VirtualKeyFromKeyval(guint keyval) {
  // Small and capital letters give the same code: GDK_KEY_c lies 2 after GDK_KEY_a, so it becomes
  // 'A' + 2 = 67, as GDK_KEY_C does.
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return 'A' + static_cast<int>(keyval - GDK_KEY_a);
  if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) return 'A' + static_cast<int>(keyval - GDK_KEY_A);
  if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return '0' + static_cast<int>(keyval - GDK_KEY_0);
  // The keypad's digits stay apart from the main row: KP_7 gives 96 + 7 = 103, while 7 gives 55.
  if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9)
    return 96 + static_cast<int>(keyval - GDK_KEY_KP_0);
  // F1 to F24 give 112 to 135; F5, for one, gives 116.
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F24)
    return 112 + static_cast<int>(keyval - GDK_KEY_F1);
  for (const KeyCode& k : kKeys)
    if (k.keyval == keyval) return k.vk;
  // No virtual-key code: any non-zero value outside the codes above.
  return 0xFF;
}

guint BaseKeyval(const GdkEventKey* event) {
  guint keyval = 0;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(event->window));
  // A state of 0 leaves out Shift and the locks, while the event's group keeps the layout in use.
  // Shift+1 on a US layout arrives as exclam and comes out as GDK_KEY_1.
  if (gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode,
                                          static_cast<GdkModifierType>(0), event->group, &keyval,
                                          nullptr, nullptr, nullptr))
    return keyval;
  // The keymap has no entry for this key code, so the event's own value must do, shifted or not.
  return event->keyval;
}

int ShiftFromState(guint state) {
  int shift = 0;
  if (state & GDK_SHIFT_MASK) shift |= kShiftMask;
  if (state & GDK_CONTROL_MASK) shift |= kCtrlMask;
  // Alt is read from Mod1 alone; locks and other modifiers leave the result unchanged.
  if (state & GDK_MOD1_MASK) shift |= kAltMask;
  return shift;
}

int ButtonFromGdk(guint button) {
  switch (button) {
    case GDK_BUTTON_PRIMARY:
      return kLeftButton;
    case GDK_BUTTON_SECONDARY:
      return kRightButton;
    case GDK_BUTTON_MIDDLE:
      return kMiddleButton;
    // Further buttons, such as 8 and 9, have no bit in the toolkit's mask.
    default:
      return 0;
  }
}

int ButtonsFromState(guint state) {
  int buttons = 0;
  if (state & GDK_BUTTON1_MASK) buttons |= kLeftButton;
  // GDK numbers the middle button 2 and the right one 3, so the pairs are crossed here to agree
  // with ButtonFromGdk().
  if (state & GDK_BUTTON3_MASK) buttons |= kRightButton;
  if (state & GDK_BUTTON2_MASK) buttons |= kMiddleButton;
  return buttons;
}

}  // namespace toolkit::gtk
