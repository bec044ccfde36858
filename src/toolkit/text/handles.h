/*
 * Gives each C object a unique_ptr type whose deleter is the library's matching destroy function.
 * That function is a template argument of Releaser, which has no state, so a handle is made from
 * the raw pointer alone. Each handle gives up one reference or object when it ends, so it must be
 * given one it owns: a pointer borrowed from another object would be released twice.
 */
#pragma once
#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <hb.h>

#include <memory>

namespace toolkit::text {

// Owning pointers for the C objects of fontconfig, HarfBuzz and Cairo. Members
// declared in creation order are released in reverse order by C++ itself.
template <typename T, void (*Release)(T*)>
struct Releaser {
  // unique_ptr already skips its deleter for null; the test makes a direct call with null do
  // nothing too.
  void operator()(T* p) const {
    if (p) Release(p);
  }
};

using FcConfigPtr = std::unique_ptr<FcConfig, Releaser<FcConfig, FcConfigDestroy>>;
using FcPatternPtr = std::unique_ptr<FcPattern, Releaser<FcPattern, FcPatternDestroy>>;
using FcFontSetPtr = std::unique_ptr<FcFontSet, Releaser<FcFontSet, FcFontSetDestroy>>;
using FcObjectSetPtr = std::unique_ptr<FcObjectSet, Releaser<FcObjectSet, FcObjectSetDestroy>>;

using HbBlobPtr = std::unique_ptr<hb_blob_t, Releaser<hb_blob_t, hb_blob_destroy>>;
using HbFacePtr = std::unique_ptr<hb_face_t, Releaser<hb_face_t, hb_face_destroy>>;
using HbFontPtr = std::unique_ptr<hb_font_t, Releaser<hb_font_t, hb_font_destroy>>;
using HbBufferPtr = std::unique_ptr<hb_buffer_t, Releaser<hb_buffer_t, hb_buffer_destroy>>;

using CairoPtr = std::unique_ptr<cairo_t, Releaser<cairo_t, cairo_destroy>>;
using CairoFontFacePtr =
    std::unique_ptr<cairo_font_face_t, Releaser<cairo_font_face_t, cairo_font_face_destroy>>;
using CairoScaledFontPtr =
    std::unique_ptr<cairo_scaled_font_t, Releaser<cairo_scaled_font_t, cairo_scaled_font_destroy>>;
using CairoFontOptionsPtr =
    std::unique_ptr<cairo_font_options_t,
                    Releaser<cairo_font_options_t, cairo_font_options_destroy>>;

}  // namespace toolkit::text
