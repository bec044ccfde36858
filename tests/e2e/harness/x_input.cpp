/*
 * Sends synthetic keyboard, pointer and close-box events over a borrowed X connection, which must
 * outlive the object. Each event, or each press-and-release pair while typing, is followed by a
 * sync and a 15 ms sleep, so a call returns once the server has processed it, not once the client
 * has reacted. Text passes through Codepoints to keys_giving, which may rebind spare keys on the
 * server before the first press. Named keys pass through keycode, which uses the keyboard map as
 * it stands.
 */
#include "e2e/harness/x_input.h"

#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <thread>

#include "e2e/harness/harness_error.h"

namespace e2e {

namespace {
// Lets the client see separate events rather than one burst.
void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(15)); }

struct XFreeDeleter {
  void operator()(void* p) const {
    if (p) XFree(p);
  }
};

// Latin-1 characters are their own keysyms; the rest of Unicode has its own range.
KeySym KeysymOf(char32_t c) {
  // U+00E9 stays 0xE9, while U+20AC becomes 0x010020AC.
  if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF)) return c;
  return 0x01000000 | c;
}

std::string Hex(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(c));
  return buf;
}

// A key with no keysym at all, or (`vendor`) with only vendor keysyms
// (XF86AudioMute and the like), which no program under test reads.
bool Unused(const KeySym* syms, int per, bool vendor) {
  // With `vendor` false, a single symbol disqualifies the key, so `any` is still false at the end.
  // With `vendor` true, at least one vendor symbol is required, so an empty key fails. The two
  // modes never accept the same key, and the spare list built from both holds no duplicates.
  bool any = false;
  for (int i = 0; i < per; ++i) {
    if (syms[i] == NoSymbol) continue;
    // The mask keeps the vendor prefix: XF86AudioMute, 0x1008FF12, becomes 0x10080000 and passes.
    if (!vendor || (syms[i] & 0xFFFF0000) != 0x10080000) return false;
    any = true;
  }
  return vendor == any;
}

std::u32string Codepoints(const std::string& utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    // The leading bits of the first byte give the sequence length. A stray continuation byte
    // matches no pattern, gets 0 and is rejected.
    const int length = b < 0x80           ? 1
                       : (b >> 5) == 0x6  ? 2
                       : (b >> 4) == 0xE  ? 3
                       : (b >> 3) == 0x1E ? 4
                                          : 0;
    if (length == 0 || i + length > utf8.size()) throw HarnessError("not UTF-8: " + utf8);
    // The shifted mask strips the length bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // For E2 82 AC, c starts as 0x2, becomes 0x82 and ends as 0x20AC.
    char32_t c = length == 1 ? b : b & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) throw HarnessError("not UTF-8: " + utf8);
      c = (c << 6) | (next & 0x3F);
    }
    out += c;
    i += length;
  }
  return out;
}
}  // namespace

unsigned XInput::keycode(const std::string& keysym) {
  const KeySym sym = XStringToKeysym(keysym.c_str());
  if (sym == NoSymbol) throw HarnessError("unknown keysym " + keysym);
  // The lookup covers shifted symbols too, so "A" usually finds the same key as "a". Shift is not
  // pressed here; the caller has to hold it.
  const KeyCode code = XKeysymToKeycode(x_.get(), sym);
  if (code == 0) throw HarnessError("no key for keysym " + keysym);
  return code;
}

void XInput::key_down(const std::string& keysym) {
  XTestFakeKeyEvent(x_.get(), keycode(keysym), True, CurrentTime);
  x_.sync();
  Pause();
}

void XInput::key_up(const std::string& keysym) {
  XTestFakeKeyEvent(x_.get(), keycode(keysym), False, CurrentTime);
  x_.sync();
  Pause();
}

void XInput::key(const std::string& keysym) {
  key_down(keysym);
  key_up(keysym);
}

void XInput::chord(const std::string& modifier, const std::string& keysym) {
  key_down(modifier);
  key(keysym);
  key_up(modifier);
}

void XInput::type(const std::string& text) {
  // All keys are resolved before the first press, so text that cannot be typed throws with nothing
  // sent, and the map does not change between presses.
  for (KeyCode code : keys_giving(Codepoints(text))) {
    XTestFakeKeyEvent(x_.get(), code, True, CurrentTime);
    XTestFakeKeyEvent(x_.get(), code, False, CurrentTime);
    x_.sync();
    Pause();
  }
}

std::vector<KeyCode> XInput::keys_giving(const std::u32string& characters) {
  Display* d = x_.get();
  int min = 0, max = 0;
  XDisplayKeycodes(d, &min, &max);
  int per = 0;
  std::unique_ptr<KeySym, XFreeDeleter> map(XGetKeyboardMapping(d, min, max - min + 1, &per));
  if (!map || per < 1) throw HarnessError("no keyboard map");
  // The map is one flat array with `per` symbols for each keycode, starting at `min`: with min 8
  // and per 7, keycode 10 starts at index 14.
  auto syms = [&](int code) { return map.get() + static_cast<std::ptrdiff_t>(code - min) * per; };
  // A modifier key may carry no symbol and look unused, but pressing it would alter the modifier
  // state, so these keys are kept out of the spares.
  std::set<int> modifiers;
  if (XModifierKeymap* m = XGetModifierMapping(d)) {
    for (int i = 0; i < 8 * m->max_keypermod; ++i) modifiers.insert(m->modifiermap[i]);
    XFreeModifiermap(m);
  }
  // Keys that nothing needs: unused ones first, then the vendor keys.
  std::vector<int> spare;
  for (bool vendor : {false, true})
    for (int code = min; code <= max; ++code)
      if (!modifiers.count(code) && Unused(syms(code), per, vendor)) spare.push_back(code);
  std::size_t next_spare = 0;

  std::vector<KeyCode> keys;
  bool changed = false;
  for (char32_t c : characters) {
    const KeySym wanted = KeysymOf(c);
    int found = 0;
    // Only the first column counts, because nothing is held while typing. On a usual layout "A"
    // sits in the second column of the "a" key, so it is bound to a spare key instead.
    for (int code = min; code <= max && !found; ++code)
      if (syms(code)[0] == wanted) found = code;
    if (!found) {
      if (next_spare == spare.size())
        throw HarnessError("no key left in the keyboard map to bind U+" + Hex(c) + " to");
      found = spare[next_spare++];
      // The symbol fills both the plain and the shifted column. By the X rules, a letter given
      // alone stands for its lower and upper case pair, so a lone "A" would come out as "a"
      // without Shift.
      KeySym both[2] = {wanted, wanted};
      XChangeKeyboardMapping(d, found, 2, both, 1);
      // Found again if the text holds the character twice.
      std::fill(syms(found), syms(found) + per, NoSymbol);
      syms(found)[0] = wanted;
      changed = true;
    }
    keys.push_back(static_cast<KeyCode>(found));
  }
  // X errors on harness connections are swallowed, so a refused change would go unnoticed without
  // reading the map back from the server.
  if (changed) {
    x_.sync();
    // The map the server now has gives every character by its key alone.
    for (std::size_t i = 0; i < keys.size(); ++i) {
      int n = 0;
      std::unique_ptr<KeySym, XFreeDeleter> now(XGetKeyboardMapping(d, keys[i], 1, &n));
      if (!now || n < 1 || now.get()[0] != KeysymOf(characters[i]))
        throw HarnessError("the keyboard map did not take U+" + Hex(characters[i]));
    }
  }
  return keys;
}

void XInput::close_box(Window window) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = x_.atom("WM_PROTOCOLS");
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(x_.atom("WM_DELETE_WINDOW"));
  e.xclient.data.l[1] = CurrentTime;
  // With an empty event mask and no propagation, the server delivers the event to the client that
  // created the window. It is a request: the client decides whether to close.
  XSendEvent(x_.get(), window, False, NoEventMask, &e);
  x_.sync();
  Pause();
}

void XInput::move(int x, int y) {
  XTestFakeMotionEvent(x_.get(), DefaultScreen(x_.get()), x, y, CurrentTime);
  x_.sync();
  Pause();
}

void XInput::button_down(int button) {
  XTestFakeButtonEvent(x_.get(), button, True, CurrentTime);
  x_.sync();
  Pause();
}

void XInput::button_up(int button) {
  XTestFakeButtonEvent(x_.get(), button, False, CurrentTime);
  x_.sync();
  Pause();
}

void XInput::click(int x, int y, int button) {
  move(x, y);
  button_down(button);
  button_up(button);
}

void XInput::drag(int from_x, int from_y, int to_x, int to_y, int button, int steps) {
  move(from_x, from_y);
  button_down(button);
  // Multiplying before dividing keeps the integer steps even and makes the last one land exactly
  // on the target: from 10 to 35 in 10 steps, x goes 12, 15, 17 and so on to 35. With `steps`
  // below 1 there is no motion and the button is released at the start point.
  for (int i = 1; i <= steps; ++i)
    move(from_x + (to_x - from_x) * i / steps, from_y + (to_y - from_y) * i / steps);
  button_up(button);
}

}  // namespace e2e
