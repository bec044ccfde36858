/*
 * Answers measuring, drawing and face-name queries from shared caches. Measuring and printing look
 * for a recent layout of the same font, text and resolution; on a miss they fetch or build the
 * font set, lay the text out and keep the result. Layouts point at faces that the face cache owns,
 * so these caches are emptied together, layouts first.
 */
#include "toolkit/text/text_engine.h"

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <tuple>

#include "toolkit/text/face_aliases.h"
#include "toolkit/text/font_resolver.h"
#include "toolkit/text/font_set.h"
#include "toolkit/text/handles.h"
#include "toolkit/text/layout.h"
#include "toolkit/text/paint.h"
#include "toolkit/text/sized_face.h"
#include "toolkit/text/text_error.h"

namespace toolkit {
namespace {

// Past these the caches start over: a program uses a handful of fonts, and
// measure() is followed by print() of the same text.
constexpr std::size_t kMaxFontSets = 64;
constexpr std::size_t kMaxLayouts = 8;

}  // namespace

struct TextEngine::Impl {
  using FontKey = std::tuple<std::string, float, bool, bool, double>;

  struct CachedLayout {
    Font font;
    double dpi = 0;
    std::string text;
    text::Layout layout;
  };

  text::FontSet& FontSetFor(const Font& font, double dpi) {
    // Underline and strikethrough are left out: they matter only to LayOut, so fonts that differ
    // in those alone share a set.
    FontKey key{font.Name, font.Size, font.Bold, font.Italic, dpi};
    if (auto it = font_sets.find(key); it != font_sets.end()) return *it->second;
    // With 64 sets held, a new key empties all three caches and becomes the first entry.
    if (font_sets.size() >= kMaxFontSets) {
      layouts.clear();
      font_sets.clear();
      faces.Clear();
    }
    auto set = std::make_unique<text::FontSet>(resolver, faces, font, dpi);
    return *font_sets.emplace(std::move(key), std::move(set)).first->second;
  }

  const text::Layout& LayoutFor(const Font& font, std::string_view text, double dpi) {
    for (auto it = layouts.begin(); it != layouts.end(); ++it) {
      if (it->dpi == dpi && it->text == text && it->font == font) {
        // Moves the hit to the front and those ahead of it back by one, so the deque stays in
        // order of last use.
        std::rotate(layouts.begin(), it, std::next(it));
        return layouts.front().layout;
      }
    }
    // This may empty the layouts, so it runs before the new one is stored.
    text::FontSet& fonts = FontSetFor(font, dpi);
    text::Layout layout =
        text::LayOut(fonts, text, {font.Underline, font.Strikethrough}, buffer.get());
    // The back entry is the one unused for longest.
    if (layouts.size() >= kMaxLayouts) layouts.pop_back();
    layouts.push_front(CachedLayout{font, dpi, std::string(text), std::move(layout)});
    return layouts.front().layout;
  }

  // Declared in dependency order: destroyed layouts first, the configuration last.
  text::FontResolver resolver;
  text::FaceCache faces;
  std::map<FontKey, std::unique_ptr<text::FontSet>> font_sets;
  std::deque<CachedLayout> layouts;
  text::HbBufferPtr buffer{hb_buffer_create()};
};

TextEngine::TextEngine() : impl_(std::make_unique<Impl>()) {
  // HarfBuzz hands back an inert buffer, not null, when allocation fails, so success has to be
  // asked for.
  if (!hb_buffer_allocation_successful(impl_->buffer.get())) {
    throw text::TextError("HarfBuzz is out of memory");
  }
}

// Defined here because unique_ptr needs the complete Impl to delete it.
TextEngine::~TextEngine() = default;

std::string TextEngine::family(const Font& font) const {
  return impl_->resolver.Resolve(font.Name).family;
}

std::vector<TextEngine::FaceListing> TextEngine::faces() const {
  std::vector<FaceListing> all;
  for (const text::InstalledFamily& f : impl_->resolver.families())
    all.push_back({f.name, f.japanese});
  for (std::string_view alias : text::AliasDisplayNames()) {
    // Only where the face it stands for is there to draw it.
    const text::ResolvedFace resolved = impl_->resolver.Resolve(alias);
    // An alias that resolves to a bare generic family is left out.
    if (resolved.family != "serif" && resolved.family != "sans-serif")
      all.push_back({std::string(alias), true});
  }
  return all;
}

bool TextEngine::face_answers(std::string_view name) const { return impl_->resolver.Answers(name); }

TextExtent TextEngine::measure(const Font& font, std::string_view text, double dpi) {
  return impl_->LayoutFor(font, text, dpi).extent;
}

int TextEngine::print(Image& image, double x, double y, const Font& font, Color color,
                      std::string_view text, double dpi) {
  const text::Layout& layout = impl_->LayoutFor(font, text, dpi);
  text::Paint(layout, image, x, y, color);
  return layout.extent.height;
}

}  // namespace toolkit
