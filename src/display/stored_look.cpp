/*
 * Turns stored display texts into typed values under one rule: a text that does not convert
 * changes nothing. Apply looks up a key, converts its text and calls the setter, in that order, so
 * a throwing conversion never reaches the setter. DisplayTakesTwo puts a single comparison under
 * the same rule.
 */
#include "display/stored_look.h"

#include <string_view>

#include "report/log.h"
#include "report/pass_over.h"
#include "store/conversions.h"

namespace sorazumi {

namespace {

// A stored text that does not convert is told and changes nothing.
template <typename Convert, typename Setter>
void Apply(const StoredText& stored, const char* key, Convert convert, const Setter& set) {
  const std::optional<std::string> text = stored(key);
  if (!text) return;
  report::PassOver<store::ConversionError>(
      [&] { set(convert(*text)); },
      [&](const std::exception& e) {
        report::Log(report::Level::kWarning,
                    std::string("ignoring the stored ") + key + ": " + e.what());
      });
}

toolkit::Color ToColor(std::string_view text) {
  // Colours with the top bit set are negative as 32-bit integers; the cast restores their bits, so
  // -2147483633 becomes 0x8000000F.
  return static_cast<toolkit::Color>(store::ToInt32(text));
}

}  // namespace

void ApplyStoredLook(const StoredText& stored, const LookSetters& set) {
  Apply(
      stored, "font", [](std::string_view text) { return std::string(text); }, set.font);
  Apply(stored, "fontsize", store::ToSingle, set.fontsize);
  Apply(stored, "fontbold", store::ToBoolean, set.fontbold);
  Apply(stored, "fontitalic", store::ToBoolean, set.fontitalic);
  Apply(stored, "fontcolor", ToColor, set.fontcolor);
  Apply(stored, "backcolor", ToColor, set.backcolor);
}

bool DisplayTakesTwo(const std::string& text, const char* key) {
  // Stays false when the comparison throws, since the assignment is then not reached.
  bool two = false;
  report::PassOver<store::ConversionError>(
      [&] { two = store::NumericEquals(text, 2); },
      [&](const std::exception& e) {
        if (key != nullptr)
          report::Log(report::Level::kWarning,
                      std::string("ignoring the stored ") + key + ": " + e.what());
      });
  return two;
}

}  // namespace sorazumi
