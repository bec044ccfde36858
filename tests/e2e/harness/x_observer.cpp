/*
 * Answers questions about windows, properties, focus, cursor and pixels by querying the X server
 * afresh on each call, so every result is a snapshot that may be stale at once. Title searches run
 * from Children through CollectClients to WindowTitles, and the viewable variants filter that
 * result. The windows belong to other processes, so a window that vanishes midway yields an empty
 * or false result, while a failed cursor or screen capture throws. Two calls do more than look:
 * cursor_at moves the pointer, and caught_up sends a ping and listens on a second connection.
 */
#include "e2e/harness/x_observer.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include "e2e/harness/harness_error.h"
#include "e2e/harness/wait.h"

namespace e2e {

namespace {

struct XFreeDeleter {
  void operator()(void* p) const {
    if (p) XFree(p);
  }
};

// The server lists children from the bottom of the stack to the top, and the searches built on
// this keep that order. A vanished window gives an empty list.
std::vector<Window> Children(Display* d, Window w) {
  Window root = 0, parent = 0;
  Window* raw = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, w, &root, &parent, &raw, &n)) return {};
  std::unique_ptr<Window, XFreeDeleter> hold(raw);
  return std::vector<Window>(raw, raw + (raw ? n : 0));
}

bool HasProperty(Display* d, Window w, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  // A length of 0 asks for the type without any content; a missing property reports type None.
  // Xlib may still hand back a small buffer, which has to be freed.
  if (XGetWindowProperty(d, w, property, 0, 0, False, AnyPropertyType, &type, &format, &n, &after,
                         &data) != Success)
    return false;
  if (data) XFree(data);
  return type != None;
}

// The descent stops at the first window carrying the property, so a client's inner windows are not
// listed as clients of their own. Starting from a root child at depth 0, it looks at most three
// levels further down, which bounds the requests made for each tree.
void CollectClients(Display* d, Window w, Atom wm_state, int depth, std::vector<Window>& out) {
  if (HasProperty(d, w, wm_state)) {
    out.push_back(w);
    return;
  }
  if (depth >= 3) return;
  for (Window c : Children(d, w)) CollectClients(d, c, wm_state, depth + 1, out);
}

std::string Latin1ToUtf8(const unsigned char* s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    if (s[i] < 0x80) {
      out += static_cast<char>(s[i]);
    } else {
      // 0xE9 becomes the two bytes C3 A9.
      out += static_cast<char>(0xC0 | (s[i] >> 6));
      out += static_cast<char>(0x80 | (s[i] & 0x3F));
    }
  }
  return out;
}

}  // namespace

bool CursorPixels::invisible() const {
  // An image without pixels counts as invisible as well, since all_of holds for an empty range.
  return std::all_of(argb.begin(), argb.end(), [](std::uint32_t p) { return (p >> 24) == 0; });
}

XObserver::XObserver(const std::string& display_name) : x_(display_name) {}

std::vector<std::string> XObserver::titles(Window w) { return WindowTitles(x_.get(), w); }

std::vector<std::string> WindowTitles(Display* d, Window w) {
  std::vector<std::string> out;
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  // The length is counted in 4-byte units, hence the division: the whole property is read in one
  // request. If the property has another type, the call still succeeds but returns no content, so
  // the type is checked before the data is used.
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, LONG_MAX / 4, False, utf8,
                         &type, &format, &n, &after, &data) == Success) {
    std::unique_ptr<unsigned char, XFreeDeleter> hold(data);
    if (type == utf8 && data) out.emplace_back(reinterpret_cast<char*>(data), n);
  }
  XTextProperty prop{};
  // WM_NAME is added even when it equals the first title, so the list may hold the same text
  // twice.
  if (XGetTextProperty(d, w, &prop, XA_WM_NAME)) {
    std::unique_ptr<unsigned char, XFreeDeleter> hold(prop.value);
    if (prop.value && prop.encoding == utf8) {
      out.emplace_back(reinterpret_cast<char*>(prop.value), prop.nitems);
    } else if (prop.value && prop.encoding == XA_STRING) {
      out.push_back(Latin1ToUtf8(prop.value, prop.nitems));
    } else if (prop.value) {
      char** list = nullptr;
      int count = 0;
      // A positive result counts characters that could not be converted, and the text is still
      // usable; only negative values are errors.
      if (Xutf8TextPropertyToTextList(d, &prop, &list, &count) >= Success && list) {
        std::string joined;
        for (int i = 0; i < count; ++i) joined += list[i];
        XFreeStringList(list);
        out.push_back(joined);
      }
    }
  }
  return out;
}

std::vector<Window> XObserver::find_windows(const std::string& title) {
  Display* d = x_.get();
  const Atom wm_state = x_.atom("WM_STATE");
  std::vector<Window> found;
  for (Window top : Children(d, x_.root())) {
    std::vector<Window> clients;
    CollectClients(d, top, wm_state, 0, clients);
    if (clients.empty()) clients.push_back(top);  // no window manager: the client is the top
    for (Window c : clients) {
      const auto t = titles(c);
      // Both titles are tested in one search, so a window matching by both is added once.
      if (std::find(t.begin(), t.end(), title) != t.end()) found.push_back(c);
    }
  }
  return found;
}

std::vector<Window> XObserver::find_viewable(const std::string& title) {
  std::vector<Window> out;
  for (Window w : find_windows(title))
    if (viewable(w)) out.push_back(w);
  return out;
}

std::optional<Window> XObserver::wait_viewable(const std::string& title,
                                               std::chrono::milliseconds timeout) {
  std::optional<Window> found;
  // The answer is read from `found`, which stays empty if the time runs out.
  WaitUntil(
      [&] {
        auto v = find_viewable(title);
        if (!v.empty()) found = v.front();
        return found.has_value();
      },
      timeout);
  return found;
}

Rect XObserver::geometry(Window w) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(x_.get(), w, &a)) return {};
  int x = 0, y = 0;
  Window child = 0;
  // The attributes give a position relative to the parent, which under a window manager may be its
  // frame. Translating the window's own origin gives root coordinates. The size leaves out the X
  // border.
  XTranslateCoordinates(x_.get(), w, a.root, 0, 0, &x, &y, &child);
  return {x, y, a.width, a.height};
}

bool XObserver::viewable(Window w) {
  XWindowAttributes a{};
  // Viewable means that the window and all its ancestors are mapped; it may still be covered by
  // others or lie off screen.
  return XGetWindowAttributes(x_.get(), w, &a) && a.map_state == IsViewable;
}

std::vector<std::string> XObserver::atom_names(Window w, const char* property) {
  std::vector<std::string> out;
  Atom type = None;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  // At most 1024 atoms are read, one per 32-bit unit.
  if (XGetWindowProperty(x_.get(), w, x_.atom(property), 0, 1024, False, XA_ATOM, &type, &format,
                         &n, &after, &data) != Success)
    return out;
  std::unique_ptr<unsigned char, XFreeDeleter> hold(data);
  if (type != XA_ATOM || !data) return out;
  // Xlib delivers 32-bit property items as an array of long, 8 bytes each on 64-bit Linux, so
  // reading them as uint32_t would give wrong values.
  const auto* atoms = reinterpret_cast<const unsigned long*>(data);
  for (unsigned long i = 0; i < n; ++i) {
    std::unique_ptr<char, XFreeDeleter> name(XGetAtomName(x_.get(), atoms[i]));
    if (name) out.emplace_back(name.get());
  }
  return out;
}

std::vector<std::string> XObserver::net_wm_state(Window w) {
  return atom_names(w, "_NET_WM_STATE");
}

std::optional<unsigned long> XObserver::motif_functions(Window w) {
  const Atom hints = x_.atom("_MOTIF_WM_HINTS");
  Atom type = None;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(x_.get(), w, hints, 0, 5, False, hints, &type, &format, &n, &after,
                         &data) != Success)
    return std::nullopt;
  std::unique_ptr<unsigned char, XFreeDeleter> hold(data);
  // Both the flags word and the functions word must be present, since a client may set a shorter
  // property.
  if (type != hints || format != 32 || n < 2 || !data) return std::nullopt;
  const auto* fields = reinterpret_cast<const unsigned long*>(data);
  constexpr unsigned long kFunctionsGiven = 1;
  // The first word says which of the later fields are meant; without this bit the functions word
  // carries no information, which differs from a value of 0.
  if (!(fields[0] & kFunctionsGiven)) return std::nullopt;
  return fields[1];
}

bool XObserver::has_focus(Window w) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(x_.get(), &focus, &revert);
  // These two values are not windows: they mean no focus, and focus that follows the pointer.
  if (focus == None || focus == PointerRoot) return false;
  // The focus may sit on a child of the window (a focus proxy).
  for (Window f = focus; f != 0 && f != x_.root();) {
    if (f == w) return true;
    Window root = 0, parent = 0;
    Window* kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(x_.get(), f, &root, &parent, &kids, &n)) return false;
    if (kids) XFree(kids);
    f = parent;
  }
  return false;
}

bool XObserver::window_manager_running() {
  Atom type = None;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(x_.get(), x_.root(), x_.atom("_NET_SUPPORTING_WM_CHECK"), 0, 1, False,
                         XA_WINDOW, &type, &format, &n, &after, &data) != Success)
    return false;
  std::unique_ptr<unsigned char, XFreeDeleter> hold(data);
  // The type was part of the request, so a property of another type comes back with no items and
  // fails here.
  return type == XA_WINDOW && n == 1;
}

CursorPixels XObserver::cursor_at(int x, int y) {
  XTestFakeMotionEvent(x_.get(), DefaultScreen(x_.get()), x, y, CurrentTime);
  // The motion is processed before the image is requested. A client that picks its cursor on
  // motion events may not have reacted yet, so a test expecting such a change has to repeat the
  // call.
  x_.sync();
  return cursor_image();
}

bool XObserver::caught_up(Window window, std::chrono::milliseconds timeout) {
  // A connection of its own hears the answer, which goes to the root window.
  XConnection ear(DisplayString(x_.get()));
  Display* d = ear.get();
  // Listening has to start before the ping goes out, or a quick answer could be missed. Many
  // clients may select SubstructureNotify on the root, whereas SubstructureRedirect belongs to the
  // window manager alone.
  XSelectInput(d, ear.root(), SubstructureNotifyMask);
  // 32 bits go over the wire; the process id keeps other tests' pings apart.
  static std::atomic<long> pings{0};
  // The low 11 bits of the process id sit above a 20-bit counter: process 5000 gives 904, so its
  // first ping is 904 * 2^20 + 1 = 947912705. The result stays below 2^31, so it is positive and
  // compares equal to the masked answer.
  const long stamp = ((static_cast<long>(getpid()) & 0x7FF) << 20) | (++pings & 0xFFFFF);
  XEvent ping{};
  ping.xclient.type = ClientMessage;
  ping.xclient.window = window;
  ping.xclient.message_type = ear.atom("WM_PROTOCOLS");
  ping.xclient.format = 32;
  ping.xclient.data.l[0] = static_cast<long>(ear.atom("_NET_WM_PING"));
  ping.xclient.data.l[1] = stamp;
  ping.xclient.data.l[2] = static_cast<long>(window);
  XSendEvent(d, window, False, NoEventMask, &ping);
  ear.sync();
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Xlib may already have read events into its own queue, where poll cannot see them, so the
    // queue is emptied before sleeping. Other root events, and late answers to earlier pings, are
    // dropped here.
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == ClientMessage && e.xclient.data.l[0] == ping.xclient.data.l[0] &&
          (e.xclient.data.l[1] & 0xFFFFFFFF) == stamp)
        return true;
    }
    // The time left is worked out from a fixed deadline on each round, so a stream of unrelated
    // events cannot extend the wait.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left.count()));
  }
}

CursorPixels XObserver::cursor_image() {
  std::unique_ptr<XFixesCursorImage, XFreeDeleter> image(XFixesGetCursorImage(x_.get()));
  if (!image) throw HarnessError("XFixesGetCursorImage failed");
  CursorPixels c;
  c.width = image->width;
  c.height = image->height;
  c.hot_x = image->xhot;
  c.hot_y = image->yhot;
  const std::size_t n = static_cast<std::size_t>(c.width) * c.height;
  c.argb.reserve(n);
  // XFixes stores each 32-bit ARGB pixel in an unsigned long, so the values are narrowed one by
  // one rather than copied as a block.
  for (std::size_t i = 0; i < n; ++i)
    c.argb.push_back(static_cast<std::uint32_t>(image->pixels[i]));
  return c;
}

std::string XObserver::describe() {
  std::ostringstream out;
  std::function<void(Window, int)> walk = [&](Window w, int depth) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(x_.get(), w, &a)) return;
    // Unmapped root children without a title are left out together with everything below them,
    // which keeps helper windows from drowning the useful lines.
    if (depth > 0 && a.map_state == IsUnmapped && titles(w).empty() && depth == 1) return;
    out << std::string(depth * 2, ' ') << "0x" << std::hex << w << std::dec << " " << geometry(w)
        << (a.map_state == IsViewable   ? " viewable"
            : a.map_state == IsUnmapped ? " unmapped"
                                        : " unviewable")
        << (a.override_redirect ? " override" : "");
    for (const auto& t : titles(w)) out << " \"" << t << "\"";
    const auto state = net_wm_state(w);
    for (const auto& s : state) out << " " << s;
    out << "\n";
    // The root is depth 0, so the listing reaches three levels below it.
    if (depth < 3)
      for (Window c : Children(x_.get(), w)) walk(c, depth + 1);
  };
  walk(x_.root(), 0);
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(x_.get(), &focus, &revert);
  out << "focus: 0x" << std::hex << focus << "\n";
  return out.str();
}

RgbImage XObserver::screenshot(Rect area) {
  Display* d = x_.get();
  if (area.width <= 0 || area.height <= 0)
    area = {0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))};
  x_.sync();
  // XGetImage returns null when the area reaches beyond the screen, which ends in the throw below.
  // XDestroyImage is a macro, so it needs a lambda to serve as a deleter.
  std::unique_ptr<XImage, int (*)(XImage*)> image(
      XGetImage(d, x_.root(), area.x, area.y, area.width, area.height, AllPlanes, ZPixmap),
      [](XImage* i) { return XDestroyImage(i); });
  if (!image) throw HarnessError("XGetImage failed");
  // Counts the zero bits below a channel's mask: 0xFF0000 gives 16. A mask of 0 gives 0 instead of
  // looping forever.
  auto shift_of = [](unsigned long mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
      mask >>= 1;
      ++s;
    }
    return s;
  };
  const int rs = shift_of(image->red_mask), gs = shift_of(image->green_mask),
            bs = shift_of(image->blue_mask);
  RgbImage out;
  out.width = area.width;
  out.height = area.height;
  out.pixels.reserve(static_cast<std::size_t>(area.width) * area.height);
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x) {
      // XGetPixel hides the image's byte order and row padding. With the usual masks, a pixel
      // 0x336699 splits into 0x33, 0x66 and 0x99.
      const unsigned long p = XGetPixel(image.get(), x, y);
      out.pixels.push_back({static_cast<std::uint8_t>((p & image->red_mask) >> rs),
                            static_cast<std::uint8_t>((p & image->green_mask) >> gs),
                            static_cast<std::uint8_t>((p & image->blue_mask) >> bs)});
    }
  }
  return out;
}

}  // namespace e2e
