#include "startup/module1.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "display/main_form.h"
#include "settings/settei.h"
#include "store/settings_store.h"
#include "toolkit/runtime.h"
#include "toolkit/window_pos.h"

namespace sorazumi {

namespace {
constexpr const char* kApplication = "ZUV";
constexpr const char* kSection = "tate";
constexpr const char* kDisplayTitle = "Sorazumi";
constexpr const char* kDialogTitle = "設定";
}  // namespace

Module1::Module1(toolkit::Runtime& runtime, store::SettingsStore& settings,
                 store::WordListLocation word_list, std::string argument_text)
    : runtime_(runtime),
      settings_(settings),
      word_list_(std::move(word_list)),
      argument_text_(std::move(argument_text)) {
  mainform_ = std::make_unique<MainForm>(*this);
  settei_ = std::make_unique<SETTEI>(*this);
}

Module1::~Module1() = default;

std::string Module1::GetSetting(std::string_view key, std::string_view default_text) const {
  return settings_.GetSetting(kApplication, kSection, key, default_text);
}

std::optional<std::string> Module1::FindSetting(std::string_view key) const {
  return settings_.FindSetting(kApplication, kSection, key);
}

void Module1::SaveSetting(std::string_view key, std::string_view text) {
  settings_.SaveSetting(kApplication, kSection, key, text);
}

void Module1::Main() {
  // Both look-ups are made, whatever the first finds.
  const bool display_open = runtime_.FindWindow(kDisplayTitle);
  const bool dialog_open = runtime_.FindWindow(kDialogTitle);
  // A start drawn without titles to find (natively on Wayland) is found by
  // its mark; every start let through leaves its own.
  if (display_open || dialog_open || !runtime_.ClaimSession()) runtime_.End();

  read_run_wide_values();

  Switch_Char = SwitchLetter(argument_text_);
  if (Switch_Char == "P") {
    runtime_.End();
  } else if (Switch_Char == "C" || Switch_Char.empty()) {
    settei().Caption(kDialogTitle);
    settei().Show();
  } else if (Switch_Char == "S") {
    display_sequence();
  }
  // Any other letter shows nothing, and with no window the program ends.
}

void Module1::read_run_wide_values() {
  Provider_Val = GetSetting("provider", "1");
  Appear_Val = GetSetting("appear", "1");
  Conti_Val = GetSetting("conti", "1");
  Timing_Val = GetSetting("timing", "1");
  Super_Val = GetSetting("super", "1");
}

void Module1::HostMain() {
  // The host runs one saver for each screen and a preview beside them: the
  // guard would turn all but the first away.
  read_run_wide_values();
  MainForm& form = mainform();
  const toolkit::Screen& screen = runtime_.screen();
  form.Left(0);  // the first touch loads it
  form.Top(0);
  form.Width(screen.Width());
  form.Height(screen.Height());
  form.Caption(kDisplayTitle);
  form.Show();
}

void Module1::HostResized() {
  MainForm& form = mainform();
  if (!form.loaded()) return;
  const float old_width = form.Width();
  const float old_height = form.Height();
  const toolkit::Screen& screen = runtime_.screen();
  const float width = screen.Width();
  const float height = screen.Height();
  form.Width(width);
  form.Height(height);
  // A saying once drawn stays centred, and the pictures kept beyond the right
  // edge stay beyond it, until the next drawing places them anew.
  if (form.Picture1.Left() != old_width) return;  // nothing drawn yet
  for (toolkit::PictureBox* box : {&form.Picture1, &form.Picture3, &form.Picture4}) {
    box->Top(box->Top() + (height - old_height) / 2);
    box->Left(box->Left() == old_width ? width : box->Left() + (width - old_width) / 2);
  }
}

void Module1::HostEnded() {
  if (mainform().loaded()) mainform().end_by_host();
  runtime_.End();
}

void Module1::EndRequested() {
  if (Switch_Char == "S") HostEnded();
  runtime_.End();
}

void Module1::display_sequence() {
  MainForm& form = mainform();
  const toolkit::Screen& screen = runtime_.screen();
  // The first touch loads the window; it waits beyond the bottom-right corner
  // until it has its pointer and focus.
  form.Left(screen.Width());
  form.Top(screen.Height());
  form.Width(screen.Width());
  form.Height(screen.Height());
  form.Caption(kDisplayTitle);
  form.Show();
  form.MousePointer(99);
  form.MouseIcon(form.imgcur.Picture());
  form.Picture1.SetFocus();
  form.Hide();
  form.Left(0);
  form.Top(0);
  form.Width(screen.Width());
  form.Height(screen.Height());
  form.Show();
  toolkit::SetWindowPos(form, toolkit::HWND_TOPMOST, 0, 0, 0, 0,
                        toolkit::SWP_NOMOVE | toolkit::SWP_NOSIZE);
}

std::string SwitchLetter(std::string_view text) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t i = 0;
  UChar32 c = 0;
  U8_NEXT(s, i, length, c);  // the first character is not examined
  if (i >= length) return {};
  U8_NEXT(s, i, length, c);
  // A broken sequence is a character too, and no switch: it must not read as
  // "no switch at all", which opens the dialog.
  c = c < 0 ? 0xFFFD : u_toupper(c);
  std::string out;
  char buf[4];
  std::int32_t n = 0;
  UBool error = false;
  U8_APPEND(reinterpret_cast<std::uint8_t*>(buf), n, 4, c, error);
  if (!error) out.assign(buf, static_cast<std::size_t>(n));
  return out;
}

std::string ArgumentText(int argc, const char* const* argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    text += argv[i];
  }
  return text;
}

}  // namespace sorazumi
