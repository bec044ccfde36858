// A top-level window of another process whose title is set in one chosen
// encoding, so that lookups by title are tested against each of them.
//   x_title_window MODE TITLE READY_FILE [unmapped]
// MODE: ctext (WM_NAME as COMPOUND_TEXT, title in JIS X 0208 given as EUC-JP
// hex), netwm (only _NET_WM_NAME), string (WM_NAME as STRING, Latin-1 given as
// hex), utf8 (WM_NAME as UTF8_STRING). Writes READY_FILE once the server has
// the window, then stays until killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

std::string FromHex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

void SetProperty(Display* d, Window w, Atom property, Atom type, const std::string& value) {
  XChangeProperty(d, w, property, type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(value.data()),
                  static_cast<int>(value.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s ctext|netwm|string|utf8 TITLE READY_FILE [unmapped]\n",
                 argv[0]);
    return 2;
  }
  const std::string mode = argv[1];
  const std::string title = argv[2];
  const bool map = !(argc > 4 && std::strcmp(argv[4], "unmapped") == 0);
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 1;
  Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 10, 10, 120, 80, 0, 0, 0);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  if (mode == "ctext") {
    // JIS X 0208 designated into G1: ESC $ ) B, then its bytes with the high bit set.
    SetProperty(d, w, XA_WM_NAME, XInternAtom(d, "COMPOUND_TEXT", False),
                "\x1b$)B" + FromHex(title));
  } else if (mode == "netwm") {
    SetProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), utf8, title);
  } else if (mode == "string") {
    SetProperty(d, w, XA_WM_NAME, XA_STRING, FromHex(title));
  } else if (mode == "utf8") {
    SetProperty(d, w, XA_WM_NAME, utf8, title);
  } else {
    return 2;
  }
  if (map) XMapWindow(d, w);
  XSync(d, False);
  std::ofstream(argv[3]) << "ready\n";
  for (;;) pause();
}
