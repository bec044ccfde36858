#pragma once
#include <memory>
#include <stdexcept>

#include "toolkit/backend.h"
#include "toolkit/gtk/display_way.h"
#include "toolkit/gtk/wayland_way.h"

namespace toolkit {

// The X display could not be opened, or GTK refused to start.
class GtkBackendError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// GTK 3. For kX11, or where the session has no Wayland (or GDK_BACKEND asks
// for X11 first), on X11 only; otherwise as kSaver and kDialog say. GTK takes
// its own options out of argv. Throws GtkBackendError when no display can be
// opened. Except for kX11 the backend asks for the program's end on SIGTERM,
// SIGINT and SIGHUP, and marks the desktop session with a lock file.
// `wayland` is the native way, where the program has one.
std::unique_ptr<Backend> MakeGtkBackend(int& argc, char**& argv,
                                        gtk::GtkPurpose purpose = gtk::GtkPurpose::kX11,
                                        gtk::WaylandWay wayland = {});

}  // namespace toolkit
