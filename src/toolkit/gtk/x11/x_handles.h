#pragma once
#include <X11/Xlib.h>
#include <X11/extensions/Xrender.h>

#include <memory>
#include <utility>

namespace toolkit::gtk {

// A resource that one connection made on the X server, by its handle: freed
// on that connection by `Free` when this goes. Members declared in creation
// order are freed in reverse order by C++ itself.
template <typename Handle, auto Free>
class XResource {
 public:
  XResource() = default;
  XResource(Display* display, Handle handle) : display_(display), handle_(handle) {}
  XResource(XResource&& other) noexcept
      : display_(std::exchange(other.display_, nullptr)),
        handle_(std::exchange(other.handle_, Handle{})) {}
  XResource& operator=(XResource&& other) noexcept {
    if (this != &other) {
      reset();
      display_ = std::exchange(other.display_, nullptr);
      handle_ = std::exchange(other.handle_, Handle{});
    }
    return *this;
  }
  XResource(const XResource&) = delete;
  XResource& operator=(const XResource&) = delete;
  ~XResource() { reset(); }

  // Frees the resource held, if any.
  void reset() {
    Display* display = std::exchange(display_, nullptr);
    if (const Handle handle = std::exchange(handle_, Handle{})) Free(display, handle);
  }
  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != Handle{}; }

 private:
  Display* display_ = nullptr;
  Handle handle_{};
};

using OwnedPixmap = XResource<Pixmap, XFreePixmap>;
using OwnedGc = XResource<GC, XFreeGC>;
using OwnedPicture = XResource<Picture, XRenderFreePicture>;

// Memory that Xlib allocated for us (a property's value, a window's children).
struct XMemoryRelease {
  void operator()(void* p) const {
    if (p) XFree(p);
  }
};
template <typename T>
using XMallocPtr = std::unique_ptr<T, XMemoryRelease>;

// A list of strings that Xlib made, the strings with it.
struct XStringListRelease {
  void operator()(char** list) const {
    if (list) XFreeStringList(list);
  }
};
using XStringListPtr = std::unique_ptr<char*, XStringListRelease>;

}  // namespace toolkit::gtk
