#pragma once
#include <memory>
#include <stdexcept>

#include "toolkit/backend.h"

namespace toolkit {

// The X display could not be opened, or GTK refused to start.
class GtkBackendError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// GTK 3 on X11. Starts GTK with the X11 GDK backend only; GTK takes its own
// options out of argv. Throws GtkBackendError when no X display can be opened.
std::unique_ptr<Backend> MakeGtkBackend(int& argc, char**& argv);

}  // namespace toolkit
