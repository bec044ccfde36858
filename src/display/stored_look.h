#pragma once
#include <functional>
#include <optional>
#include <string>

#include "toolkit/graphics/color.h"

namespace sorazumi {

// Where the display's font and background keys go, one setter a key.
struct LookSetters {
  std::function<void(const std::string&)> font;
  std::function<void(float)> fontsize;
  std::function<void(bool)> fontbold;
  std::function<void(bool)> fontitalic;
  std::function<void(toolkit::Color)> fontcolor;
  std::function<void(toolkit::Color)> backcolor;
};

// A key's stored text, or none where nothing is stored.
using StoredText = std::function<std::optional<std::string>(const char* key)>;

// The display's font and background keys as the display reads them, in the
// order above: each stored text in its key's conversion goes to its setter;
// one that does not convert is reported, and its setter is not called, so
// that the value there stays.
void ApplyStoredLook(const StoredText& stored, const LookSetters& set);

// Whether a run-wide text holds 2 as the display compares it: a text that is
// no number is not 2 either, so the order stays random and the list position
// is kept. With a key, such a text is reported as ignored.
bool DisplayTakesTwo(const std::string& text, const char* key = nullptr);

}  // namespace sorazumi
