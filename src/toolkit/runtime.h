#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/backend.h"
#include "toolkit/collation.h"
#include "toolkit/global_memory.h"
#include "toolkit/graphics/font.h"
#include "toolkit/native_control.h"
#include "toolkit/screen.h"
#include "toolkit/text/text_engine.h"

namespace toolkit {

class Form;
class CommonDialogs;

// Thrown by Runtime::End to unwind the handler that ended the program; the
// runtime catches it where the event loop called in.
struct ProgramEnded {};

// The form runtime of one program run: the backend, the text engine, the
// screen, the program's end.
class Runtime {
 public:
  Runtime(Backend& backend, std::filesystem::path program_folder);
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Backend& backend() { return backend_; }
  TextEngine& text() { return text_; }
  const Screen& screen() const { return screen_; }
  // The order that sorted lists keep: the user's locale's.
  const Collator& collator() const { return collator_; }
  // A font as widgets draw it: its installed family, its size at the screen's resolution.
  WidgetFont widget_font(const Font& font);

  // Runs `main`, then the events, until the program ends. The program also ends
  // when `main` returns with no form loaded. Returns the exit status.
  int start(const std::function<void()>& main);

  // Lets pending input and paint events run. If one of them ended the program,
  // the caller is unwound as well.
  void DoEvents();

  // Ends the program at once: no further handler or timer tick runs.
  [[noreturn]] void End();
  // The end asked from outside the program's handlers (a signal, say): as End,
  // from the event loop, status 0 unless a failure came first.
  void RequestEnd() noexcept;
  bool ended() const { return ended_; }
  int exit_status() const { return exit_status_; }

  // A message box with the text and an OK button; returns once it is closed.
  void MsgBox(const std::string& text);
  // A message box with the text and the buttons `yes` and `no`: whether `yes` was pressed.
  bool MsgBoxYesNo(const std::string& text, const std::string& yes, const std::string& no);

  // The folder that holds the program file.
  const std::filesystem::path& AppPath() const { return program_folder_; }
  std::uintptr_t hInstance() const;

  // Whether a top-level window titled exactly `title` exists, of any program.
  bool FindWindow(const std::string& title) { return backend_.find_top_level_window(title); }
  // Whether this start is the only one in the desktop session; it stays
  // marked as running until the program ends.
  bool ClaimSession() { return backend_.claim_session(); }

  // Runs an event handler on behalf of the backend. The end of the program stops
  // the handler here; any other error is reported and ends the program with a
  // failure status.
  void dispatch(const std::function<void()>& handler) noexcept;

  // Runs events inside the calling handler until `done` holds: a modal
  // window's loop. If the program ends meanwhile, the caller is unwound.
  void run_modal(const std::function<bool()>& done);

  // Loaded forms keep the program alive.
  void form_loaded(Form& form);
  void form_destroyed(Form& form);
  // The loaded form with this window handle, or whose drawing surface this is.
  Form* form_with_handle(std::uintptr_t hwnd) const;
  Form* form_with_dc(std::uint32_t hdc) const;
  // A drawing surface handle not given out before.
  std::uint32_t next_dc() { return ++last_dc_; }

  // The blocks that records point at.
  GlobalMemory& global_memory() { return global_memory_; }
  // Dialogs to run in place of the toolkit's own font and colour dialogs;
  // null for its own.
  CommonDialogs* common_dialogs() const { return common_dialogs_; }
  void common_dialogs(CommonDialogs* dialogs) { common_dialogs_ = dialogs; }
  int loaded_forms() const { return static_cast<int>(forms_.size()); }

  // The folder of the running executable.
  static std::filesystem::path ExecutableFolder();

 private:
  void fail(const std::string& what) noexcept;

  Backend& backend_;
  TextEngine text_;
  Screen screen_;
  Collator collator_;
  GlobalMemory global_memory_;
  std::uint32_t last_dc_ = 0x100;
  CommonDialogs* common_dialogs_ = nullptr;
  std::filesystem::path program_folder_;
  bool ended_ = false;
  int exit_status_ = 0;
  std::vector<Form*> forms_;
  int depth_ = 0;       // handlers running, nested ones included
  int loop_depth_ = 0;  // handlers running around the innermost event loop
};

}  // namespace toolkit
