/*
 * Carries a target's font into the common font dialog and the user's choice back out. ShowFont
 * fills a LOGFONTA from the target, copies it into a global memory block, hands the dialog that
 * block's address, then reads the same block again and writes the result to the target. Its steps
 * run one by one through PassOver, so a property that fails costs only itself. FaceNameField makes
 * the fixed-width CP932 name the record needs.
 */
#include "dialogs/cFontDlg.h"

#include <unicode/utf8.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "dialogs/mIsInclude.h"
#include "report/log.h"
#include "report/pass_over.h"
#include "store/conversions.h"
#include "store/cp932.h"
#include "toolkit/common_dialogs/choose_font.h"
#include "toolkit/device_caps.h"
#include "toolkit/form.h"
#include "toolkit/graphics/font.h"
#include "toolkit/runtime.h"

namespace sorazumi {

namespace {

constexpr const char* kProcedure = "ShowFont";
constexpr std::size_t kFaceField = 32;

// A step that cannot be done with the values it has.
class StepFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::uint8_t Flag(bool on) { return on ? 255 : 0; }

// A step that fails leaves its field as it was, says so, and the next step runs.
template <typename Step>
bool PassOver(const char* procedure, const char* step, Step&& run) {
  // ShowFont ignores the result; a step that matters later has its variable preset instead, such
  // as chosen at 0 or font at null.
  return report::PassOver<std::exception>(run, [&](const std::exception& e) {
    report::Log(report::Level::kError,
                std::string(procedure) + ": " + step + " passed over: " + e.what());
  });
}

// The block of memory the dialog reads its start from and writes its choice to.
class LockedBlock {
 public:
  explicit LockedBlock(toolkit::GlobalMemory& memory, std::size_t bytes)
      : memory_(memory),
        handle_(memory.GlobalAlloc(
            toolkit::GlobalMemory::GMEM_MOVEABLE | toolkit::GlobalMemory::GMEM_ZEROINIT, bytes)),
        address_(memory.GlobalLock(handle_)) {}
  // Unlocking comes before freeing, and both take the handle, not the locked address.
  ~LockedBlock() {
    memory_.GlobalUnlock(handle_);
    memory_.GlobalFree(handle_);
  }
  // A copy would unlock and free the same handle a second time.
  LockedBlock(const LockedBlock&) = delete;
  LockedBlock& operator=(const LockedBlock&) = delete;

  std::uint32_t address() const { return address_; }
  std::span<std::uint8_t> bytes(std::size_t n) { return memory_.at(address_, n); }

 private:
  toolkit::GlobalMemory& memory_;
  // Must stay declared before address_: members initialise in this order, and the lock needs the
  // handle.
  std::uint32_t handle_;
  std::uint32_t address_;
};

}  // namespace

// Gives exactly 32 bytes of CP932, padded with NULs; a name that fills the field has no
// terminator. Malformed UTF-8 and characters CP932 lacks each become "?".
std::string FaceNameField(const std::string& name) {
  std::string field;
  const auto* s = reinterpret_cast<const uint8_t*>(name.data());
  const auto length = static_cast<int32_t>(name.size());
  int characters = 0;
  for (int32_t i = 0; i < length && characters < static_cast<int>(kFaceField);) {
    const int32_t start = i;
    UChar32 c = 0;
    // Moves i past the character, or past a malformed sequence with c negative, so the loop
    // advances either way.
    U8_NEXT(s, i, length, c);
    ++characters;
    std::string code = "?";
    if (c >= 0) {
      try {
        code = store::Utf8ToCp932(
            name.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
      } catch (const store::EncodingError&) {
        code = "?";
      }
    }
    // Stops before a character that would be cut in half: after 31 single-byte characters a
    // two-byte one would need 33 bytes, so it is left out and one NUL pads the field.
    if (field.size() + code.size() > kFaceField) break;
    field += code;
  }
  field.resize(kFaceField, '\0');
  return field;
}

// The target is written only after the dialog reports a choice. Underline, strikeout and colour
// travel in both directions only when flags include CF_EFFECTS.
void cFontDlg::ShowFont(FontTarget& target, toolkit::Form& owner, std::int32_t font_type,
                        std::int32_t flags, std::int32_t min_size, std::int32_t max_size,
                        bool refresh) {
  toolkit::LOGFONTA lf{};
  PassOver(kProcedure, "italic", [&] { lf.lfItalic = Flag(target.Font().Italic()); });
  // A bold flag that cannot be read counts as set.
  bool bold = true;
  PassOver(kProcedure, "bold", [&] { bold = target.Font().Bold(); });
  lf.lfWeight = bold ? 700 : 400;
  if (IsInclude(toolkit::CF_EFFECTS, flags)) {
    PassOver(kProcedure, "underline", [&] { lf.lfUnderline = Flag(target.Font().Underline()); });
    PassOver(kProcedure, "strikeout",
             [&] { lf.lfStrikeOut = Flag(target.Font().Strikethrough()); });
  }
  PassOver(kProcedure, "face name", [&] {
    const std::string field = FaceNameField(target.Font().Name());
    std::memcpy(lf.lfFaceName, field.data(), kFaceField);
  });
  PassOver(kProcedure, "height", [&] {
    const int p = toolkit::GetDeviceCaps(runtime_, owner.hDC(), toolkit::LOGPIXELSY);
    if (p == 0) throw StepFailure("no pixels per inch");
    const double per_point = 72.0 / p;
    // Points divided by points per pixel: at 96 pixels per inch per_point is 0.75, so 12 points
    // give 16 pixels and 10 points give 13.33, rounded to 13.
    const double height =
        store::RoundHalfEven(static_cast<double>(target.Font().Size()) / per_point);
    // Written as a negated range test so that NaN fails too; converting such a value to an integer
    // would be undefined.
    if (!(height >= std::numeric_limits<std::int32_t>::min() &&
          height <= std::numeric_limits<std::int32_t>::max()))
      throw StepFailure("the height of the size is out of range");
    lf.lfHeight = static_cast<std::int32_t>(height);
  });

  LockedBlock block(runtime_.global_memory(), sizeof(toolkit::LOGFONTA));
  PassOver(kProcedure, "font record", [&] {
    const auto bytes = toolkit::RecordBytes(lf);
    std::span<std::uint8_t> into = block.bytes(bytes.size());
    if (into.empty()) throw StepFailure("the block is not there");
    std::copy(bytes.begin(), bytes.end(), into.begin());
  });

  toolkit::CHOOSEFONTA cf{};
  cf.lStructSize = sizeof(toolkit::CHOOSEFONTA);
  cf.hInstance = static_cast<std::uint32_t>(runtime_.hInstance());
  PassOver(kProcedure, "owner", [&] { cf.hwndOwner = static_cast<std::uint32_t>(owner.hWnd()); });
  cf.lpLogFont = block.address();
  if (IsInclude(toolkit::CF_EFFECTS, flags))
    PassOver(kProcedure, "colour",
             [&] { cf.rgbColors = static_cast<std::uint32_t>(target.ForeColor()); });
  cf.Flags = static_cast<std::uint32_t>(flags);
  PassOver(kProcedure, "font type", [&] {
    // The field is an unsigned 16-bit one; a negative type within the range keeps its bit pattern,
    // so -1 is stored as 65535.
    if (font_type < -32768 || font_type > 32767) throw StepFailure("font type out of range");
    cf.nFontType = static_cast<std::uint16_t>(font_type);
  });
  if (IsInclude(toolkit::CF_LIMITSIZE, flags)) {
    cf.nSizeMin = min_size;
    cf.nSizeMax = max_size;
  }

  int chosen = 0;
  PassOver(kProcedure, "dialog", [&] { chosen = toolkit::ChooseFontA(runtime_, cf); });
  // A dialog that threw also leaves chosen at 0, and so ends like a cancelled one with the target
  // untouched.
  if (chosen == 0) return;

  PassOver(kProcedure, "choice", [&] {
    std::span<std::uint8_t> from = block.bytes(sizeof(toolkit::LOGFONTA));
    if (from.empty()) throw StepFailure("the block is not there");
    // If this step fails, lf still holds the starting values, and those are what the steps below
    // write.
    lf = toolkit::RecordFromBytes<toolkit::LOGFONTA>(from);
  });
  FontObject* font = nullptr;
  PassOver(kProcedure, "font", [&] { font = &target.Font(); });
  // With a null font each of these steps is logged and passed over separately, while colour and
  // refresh can still run.
  auto with_font = [&](const char* step, auto&& write) {
    PassOver(kProcedure, step, [&] {
      if (!font) throw StepFailure("the target has no font");
      write(*font);
    });
  };
  // Weights between the usual 400 and 700 are split at 500: 400 reads as plain, 600 as bold.
  with_font("bold", [&](FontObject& f) { f.Bold(lf.lfWeight >= 500); });
  with_font("italic", [&](FontObject& f) { f.Italic(lf.lfItalic != 0); });
  if (IsInclude(toolkit::CF_EFFECTS, flags)) {
    with_font("strikeout", [&](FontObject& f) { f.Strikethrough(lf.lfStrikeOut != 0); });
    with_font("underline", [&](FontObject& f) { f.Underline(lf.lfUnderline != 0); });
    PassOver(kProcedure, "colour",
             [&] { target.ForeColor(static_cast<std::int32_t>(cf.rgbColors)); });
  }
  with_font("face name", [&](FontObject& f) {
    const void* nul = std::memchr(lf.lfFaceName, 0, kFaceField);
    if (!nul) throw StepFailure("the face name has no end");
    const std::size_t n = static_cast<std::size_t>(static_cast<const char*>(nul) - lf.lfFaceName);
    f.Name(store::Cp932ToUtf8(std::string_view(lf.lfFaceName, n)));
  });
  // iPointSize is in tenths of a point, and the integer division drops the remainder: 120 gives
  // 12, 105 gives 10.
  with_font("size", [&](FontObject& f) { f.Size(static_cast<float>(cf.iPointSize / 10)); });
  if (refresh) PassOver(kProcedure, "refresh", [&] { target.Refresh(); });
}

// Compares names exactly, case included. A marked name also matches when the rest of it names a
// Japanese face; a mark before any other face's name does not count.
bool cFontDlg::FontExists(const std::string& name) const {
  for (const toolkit::TextEngine::FaceListing& face : runtime_.text().faces()) {
    if (face.name == name) return true;
    // "＠" marks a vertical face exactly as "@" does.
    const std::size_t mark = toolkit::VerticalMarkLength(name);
    if (face.japanese && mark != 0 && name.substr(mark) == face.name) return true;
  }
  return false;
}

}  // namespace sorazumi
