/*
 * Turns the Windows-style font and colour records into dialog runs and writes the answers back.
 * The two entry points hand the record to the replacement dialogs if the runtime has them, else to
 * the toolkit's own. The Run functions check the record's size, find the block it refers to in
 * global memory, start a dialog from it and wait. Record and block are written after OK alone, so
 * an early return of 0 leaves both as they were.
 */
#include "toolkit/common_dialogs/choose_font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "store/cp932.h"
#include "toolkit/common_dialogs/color_dialog.h"
#include "toolkit/common_dialogs/font_dialog.h"
#include "toolkit/runtime.h"
#include "toolkit/system_colors.h"

namespace toolkit {

namespace {

// The search stays inside the array, so a name that fills it with no terminating zero is taken
// whole.
std::string FaceOf(const LOGFONTA& lf) {
  const char* end = static_cast<const char*>(std::memchr(lf.lfFaceName, 0, sizeof lf.lfFaceName));
  const std::size_t length =
      end ? static_cast<std::size_t>(end - lf.lfFaceName) : sizeof lf.lfFaceName;
  return store::Cp932ToUtf8(std::string_view(lf.lfFaceName, length));
}

std::uint8_t Flag(bool on) { return on ? 255 : 0; }

// The size in points a record's height gives at this resolution, to the half point, either
// sign (a cell height or a character height); 0, the dialog's own start, for no height and for
// a size whose tenths iPointSize could not give back.
double StartSize(std::int32_t height, double dpi) {
  if (height == 0 || !(dpi > 0)) return 0;
  // Doubling before rounding and halving after gives half points: at 96 dpi a height of -16 gives
  // 12, and -15 gives 11.25, which becomes 11.5.
  const double size = std::round(std::fabs(static_cast<double>(height)) * 72.0 / dpi * 2) / 2;
  return size * 10 <= std::numeric_limits<std::int32_t>::max() ? size : 0;
}

// The result is a bare RGB value: a system colour is looked up, with black if the backend has
// none, and other colours lose their top byte.
Color Plain(Runtime& runtime, Color c) {
  if (!IsSystemColor(c)) return c & 0xFFFFFF;
  return runtime.backend().system_color(SystemColorIndex(c)).value_or(0);
}

}  // namespace

int ChooseFontA(Runtime& runtime, CHOOSEFONTA& record) {
  if (CommonDialogs* other = runtime.common_dialogs()) return other->ChooseFont(runtime, record);
  return RunFontDialog(runtime, record);
}

int ChooseColorA(Runtime& runtime, CHOOSECOLORA& record) {
  if (CommonDialogs* other = runtime.common_dialogs()) return other->ChooseColor(runtime, record);
  return RunColorDialog(runtime, record);
}

int RunFontDialog(Runtime& runtime, CHOOSEFONTA& cf) {
  if (cf.lStructSize != sizeof(CHOOSEFONTA)) return 0;
  // The span refers to the caller's own memory, so copying into it at the end is what delivers the
  // font.
  std::span<std::uint8_t> block = runtime.global_memory().at(cf.lpLogFont, sizeof(LOGFONTA));
  if (block.empty()) return 0;
  const LOGFONTA start_record = RecordFromBytes<LOGFONTA>(block);
  const double dpi = runtime.screen().text_dpi();
  const bool effects = cf.Flags & CF_EFFECTS;

  FontChoice start;
  if (cf.Flags & CF_INITTOLOGFONTSTRUCT) {
    start.face = FaceOf(start_record);
    // The dialog knows just bold or not, so weights from 600 up count as bold and come back as
    // 700, lighter ones as 400.
    start.bold = start_record.lfWeight >= 600;
    start.italic = start_record.lfItalic != 0;
    if (effects) {
      start.underline = start_record.lfUnderline != 0;
      start.strikethrough = start_record.lfStrikeOut != 0;
    }
    start.size = StartSize(start_record.lfHeight, dpi);
  }
  if (effects) start.color = cf.rgbColors;

  const bool limit = cf.Flags & CF_LIMITSIZE;
  FontDialog dialog(runtime,
                    {.effects = effects,
                     .limit_size = limit,
                     .size_min = limit ? cf.nSizeMin : 0,
                     .size_max = limit ? cf.nSizeMax : 0,
                     .force_exist = (cf.Flags & CF_FORCEFONTEXIST) != 0},
                    start);
  const std::optional<FontChoice> choice = dialog.run(runtime.form_with_handle(cf.hwndOwner));
  if (!choice) return 0;

  // Starting from the caller's record keeps the fields the dialog has no say in, such as width and
  // escapement.
  LOGFONTA out = start_record;
  // Negative means character height: 12 points at 96 dpi gives -16.
  out.lfHeight = -static_cast<std::int32_t>(std::lround(choice->size * dpi / 72.0));
  out.lfWeight = choice->bold ? 700 : 400;
  out.lfItalic = Flag(choice->italic);
  out.lfUnderline = Flag(effects && choice->underline);
  out.lfStrikeOut = Flag(effects && choice->strikethrough);
  out.lfCharSet = SHIFTJIS_CHARSET;
  const std::string face = store::Utf8ToCp932(choice->face);  // the dialog took only such names
  std::memset(out.lfFaceName, 0, sizeof out.lfFaceName);
  // At most one byte less than the array is copied, so the zeros set before it always leave a
  // terminator.
  std::memcpy(out.lfFaceName, face.data(), std::min(face.size(), sizeof out.lfFaceName - 1));
  const auto bytes = RecordBytes(out);
  std::copy(bytes.begin(), bytes.end(), block.begin());
  // Tenths of a point: 10.5 is written as 105.
  cf.iPointSize = static_cast<std::int32_t>(std::lround(choice->size * 10));
  if (effects) cf.rgbColors = Plain(runtime, choice->color);
  return 1;
}

int RunColorDialog(Runtime& runtime, CHOOSECOLORA& cc) {
  if (cc.lStructSize != sizeof(CHOOSECOLORA)) return 0;
  // Sixteen colours of four bytes each, read here and overwritten after OK.
  std::span<std::uint8_t> block = runtime.global_memory().at(cc.lpCustColors, 16 * 4);
  if (block.empty()) return 0;
  std::array<Color, 16> custom{};
  std::memcpy(custom.data(), block.data(), block.size());
  // Without CC_RGBINIT the dialog starts on black.
  ColorDialog dialog(runtime,
                     {.full_open = (cc.Flags & CC_FULLOPEN) != 0,
                      .prevent_full_open = (cc.Flags & CC_PREVENTFULLOPEN) != 0},
                     (cc.Flags & CC_RGBINIT) ? cc.rgbResult : 0, custom);
  const std::optional<ColorDialogResult> result =
      dialog.run(runtime.form_with_handle(cc.hwndOwner));
  if (!result) return 0;
  cc.rgbResult = result->color;
  std::memcpy(block.data(), result->custom.data(), block.size());
  return 1;
}

}  // namespace toolkit
