#pragma once
#include <glib-object.h>

#include <utility>

#include "toolkit/gtk/gobject_ptr.h"

namespace toolkit::gtk {

// One signal handler, disconnected when this goes; the object it is connected
// to lives at least as long.
class SignalConnection {
 public:
  SignalConnection() = default;
  SignalConnection(gpointer instance, const char* signal, GCallback handler, gpointer data)
      : instance_(G_OBJECT(g_object_ref(instance))),
        id_(g_signal_connect(instance, signal, handler, data)) {}
  SignalConnection(SignalConnection&& other) noexcept
      : instance_(std::move(other.instance_)), id_(std::exchange(other.id_, 0)) {}
  SignalConnection& operator=(SignalConnection&& other) noexcept {
    if (this != &other) {
      disconnect();
      instance_ = std::move(other.instance_);
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  ~SignalConnection() { disconnect(); }

  // Keeps the handler from running while it lives: for changes that we make
  // ourselves and that must not come back as the user's.
  class Blocked {
   public:
    explicit Blocked(const SignalConnection& c) : c_(&c) {
      if (c_->id_) g_signal_handler_block(c_->instance_.get(), c_->id_);
    }
    Blocked(const Blocked&) = delete;
    Blocked& operator=(const Blocked&) = delete;
    ~Blocked() {
      if (c_->id_) g_signal_handler_unblock(c_->instance_.get(), c_->id_);
    }

   private:
    const SignalConnection* c_;
  };

 private:
  void disconnect() {
    if (id_) g_signal_handler_disconnect(instance_.get(), id_);
    id_ = 0;
    instance_.reset();
  }

  GObjectPtr<GObject> instance_;
  gulong id_ = 0;
};

}  // namespace toolkit::gtk
