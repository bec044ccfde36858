#pragma once
#include <glib-object.h>

#include <memory>

namespace toolkit::gtk {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

// Holds one reference to a GObject.
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Points at a GObject without keeping it: null once the object is gone.
template <typename T>
class GObjectWeakPtr {
 public:
  GObjectWeakPtr() { g_weak_ref_init(&ref_, nullptr); }
  GObjectWeakPtr(const GObjectWeakPtr&) = delete;
  GObjectWeakPtr& operator=(const GObjectWeakPtr&) = delete;
  ~GObjectWeakPtr() { g_weak_ref_clear(&ref_); }

  void reset(T* object = nullptr) { g_weak_ref_set(&ref_, object); }
  // A reference for as long as the caller needs the object; null if it is gone.
  GObjectPtr<T> lock() const { return GObjectPtr<T>(static_cast<T*>(g_weak_ref_get(&ref_))); }

 private:
  mutable GWeakRef ref_;
};

}  // namespace toolkit::gtk
