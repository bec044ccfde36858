#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "toolkit/graphics/pixel_rect.h"
#include "toolkit/graphics/region.h"

namespace toolkit::gtk::wayland {

// The pictures that a surface of our own is drawn into, each used again once
// the compositor lets it go, so that a frame allocates nothing. Each picture
// remembers what changed on the screen since it was last drawn: a frame
// redraws that and no more. `Buffer` is the picture, made by a `make(width,
// height)` that returns null when it cannot.
template <class Buffer>
class BufferRing {
 public:
  // At most `most` pictures: a compositor that holds them all past that has
  // its oldest taken back (it keeps what it shows; we only never draw into
  // that memory again).
  explicit BufferRing(std::size_t most = 3) : most_(std::max<std::size_t>(most, 2)) {}

  struct Frame {
    Buffer* buffer = nullptr;
    // What of the picture to draw, in its pixels: all of a new picture.
    std::vector<PixelRect> repaint;
  };

  // A picture of `width` x `height` for the next frame, which changes
  // `changed` (the picture's pixels). It counts as the compositor's from
  // here until `released`. Nullopt when a new one is needed and cannot be
  // made.
  template <class Make>
  std::optional<Frame> next(int width, int height, const std::vector<PixelRect>& changed,
                            Make&& make) {
    // Pictures of another size are of no more use.
    std::erase_if(slots_, [&](const std::unique_ptr<Slot>& s) {
      return !s->busy && (s->width != width || s->height != height);
    });
    for (const auto& s : slots_) s->stale.add(changed);
    Slot* slot = nullptr;
    for (const auto& s : slots_)
      if (!s->busy && s->width == width && s->height == height) slot = s.get();
    if (!slot) {
      if (slots_.size() >= most_) drop_oldest();
      auto made = std::make_unique<Slot>();
      made->buffer = make(width, height);
      if (!made->buffer) return std::nullopt;
      made->width = width;
      made->height = height;
      made->stale.add(PixelRect{0, 0, width, height});
      slots_.push_back(std::move(made));
      slot = slots_.back().get();
    }
    Frame frame{slot->buffer.get(), slot->stale.rects()};
    slot->stale.clear();
    slot->busy = true;
    slot->handed = ++handed_;
    return frame;
  }

  // The compositor let it go.
  void released(const Buffer* buffer) {
    for (const auto& s : slots_)
      if (s->buffer.get() == buffer) s->busy = false;
  }

  // Every picture is to be drawn whole again (it shows another place now).
  void forget_pictures() {
    for (const auto& s : slots_) s->stale.add(PixelRect{0, 0, s->width, s->height});
  }

  // Every picture given up (the surface goes, or will show something else).
  void clear() { slots_.clear(); }
  std::size_t size() const { return slots_.size(); }

 private:
  struct Slot {
    std::unique_ptr<Buffer> buffer;
    int width = 0;
    int height = 0;
    bool busy = false;
    std::uint64_t handed = 0;  // when it was last handed to the compositor
    Region stale;              // changed on the screen since it was drawn
  };

  // The picture handed longest ago, never the one the compositor got last.
  void drop_oldest() {
    auto oldest = slots_.end();
    for (auto it = slots_.begin(); it != slots_.end(); ++it)
      if ((*it)->handed != handed_ && (oldest == slots_.end() || (*it)->handed < (*oldest)->handed))
        oldest = it;
    if (oldest != slots_.end()) slots_.erase(oldest);
  }

  std::size_t most_;
  std::uint64_t handed_ = 0;
  std::vector<std::unique_ptr<Slot>> slots_;
};

}  // namespace toolkit::gtk::wayland
