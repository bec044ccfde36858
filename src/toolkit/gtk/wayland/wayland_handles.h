#pragma once
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstddef>
#include <memory>
#include <utility>

#include "toolkit/gtk/handles.h"

namespace toolkit::gtk::wayland {

// Owning pointers for the Wayland objects we create ourselves. Members
// declared in creation order are released in reverse order by C++ itself.
// The client library's destroy functions are static inline, which a
// template argument may not name from a header: each is called from one of
// these.
namespace release {
inline void Destroy(wl_buffer* p) { wl_buffer_destroy(p); }
inline void Destroy(wl_event_queue* p) { wl_event_queue_destroy(p); }
inline void Destroy(wl_region* p) { wl_region_destroy(p); }
inline void Destroy(wl_registry* p) { wl_registry_destroy(p); }
inline void Destroy(wl_shm* p) { wl_shm_destroy(p); }
inline void Destroy(wl_shm_pool* p) { wl_shm_pool_destroy(p); }
inline void Destroy(wl_subcompositor* p) { wl_subcompositor_destroy(p); }
inline void Destroy(wl_subsurface* p) { wl_subsurface_destroy(p); }
inline void Destroy(wl_surface* p) { wl_surface_destroy(p); }
}  // namespace release
using WlBufferPtr = std::unique_ptr<wl_buffer, Releaser<wl_buffer, release::Destroy>>;
using WlEventQueuePtr = std::unique_ptr<wl_event_queue, Releaser<wl_event_queue, release::Destroy>>;
using WlRegionPtr = std::unique_ptr<wl_region, Releaser<wl_region, release::Destroy>>;
using WlRegistryPtr = std::unique_ptr<wl_registry, Releaser<wl_registry, release::Destroy>>;
using WlShmPtr = std::unique_ptr<wl_shm, Releaser<wl_shm, release::Destroy>>;
using WlShmPoolPtr = std::unique_ptr<wl_shm_pool, Releaser<wl_shm_pool, release::Destroy>>;
using WlSubcompositorPtr =
    std::unique_ptr<wl_subcompositor, Releaser<wl_subcompositor, release::Destroy>>;
using WlSubsurfacePtr = std::unique_ptr<wl_subsurface, Releaser<wl_subsurface, release::Destroy>>;
using WlSurfacePtr = std::unique_ptr<wl_surface, Releaser<wl_surface, release::Destroy>>;
// A connection of our own, closed when this goes.
using WlDisplayPtr = std::unique_ptr<wl_display, Releaser<wl_display, wl_display_disconnect>>;

// A wrapper of a proxy that sends its requests' events to a queue of ours.
namespace release {
template <typename T>
void DestroyWrapper(T* wrapper) {
  wl_proxy_wrapper_destroy(wrapper);
}
}  // namespace release
template <typename T>
using WlWrapperPtr = std::unique_ptr<T, Releaser<T, release::DestroyWrapper<T>>>;
template <typename T>
WlWrapperPtr<T> WrapOnQueue(T* proxy, wl_event_queue* queue) {
  WlWrapperPtr<T> wrapper(static_cast<T*>(wl_proxy_create_wrapper(proxy)));
  if (wrapper) wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper.get()), queue);
  return wrapper;
}

// A connection that is not ours (GDK's): not closed, only flushed when this
// goes, so that the requests of what was released before it are sent.
inline void FlushDisplay(wl_display* display) { wl_display_flush(display); }
using FlushedDisplay = std::unique_ptr<wl_display, Releaser<wl_display, FlushDisplay>>;

// A file descriptor, closed when this goes.
class OwnedFd {
 public:
  OwnedFd() = default;
  explicit OwnedFd(int fd) : fd_(fd) {}
  OwnedFd(OwnedFd&& other) noexcept : fd_(other.release()) {}
  OwnedFd& operator=(OwnedFd&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  ~OwnedFd() { reset(); }

  // Closes the descriptor held, if any, and holds `fd`.
  void reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }
  // Lets go of the descriptor without closing it.
  int release() { return std::exchange(fd_, -1); }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Memory mapped by mmap, unmapped when this goes.
class MappedRegion {
 public:
  MappedRegion() = default;
  // Takes what mmap returned for `size` bytes; MAP_FAILED holds nothing.
  MappedRegion(void* data, std::size_t size) : data_(data), size_(data == MAP_FAILED ? 0 : size) {}
  MappedRegion(MappedRegion&& other) noexcept
      : data_(std::exchange(other.data_, MAP_FAILED)), size_(std::exchange(other.size_, 0)) {}
  MappedRegion& operator=(MappedRegion&& other) noexcept {
    if (this != &other) {
      reset();
      data_ = std::exchange(other.data_, MAP_FAILED);
      size_ = std::exchange(other.size_, 0);
    }
    return *this;
  }
  MappedRegion(const MappedRegion&) = delete;
  MappedRegion& operator=(const MappedRegion&) = delete;
  ~MappedRegion() { reset(); }

  void reset() {
    if (data_ != MAP_FAILED) munmap(data_, size_);
    data_ = MAP_FAILED;
    size_ = 0;
  }
  void* data() const { return data_; }
  std::size_t size() const { return size_; }
  explicit operator bool() const { return data_ != MAP_FAILED; }

 private:
  void* data_ = MAP_FAILED;
  std::size_t size_ = 0;
};

}  // namespace toolkit::gtk::wayland
