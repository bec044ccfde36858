/*
 * Runs the program's handlers and carries its end through them. Handlers run inside dispatch, and
 * once ended_ is set no further one starts. The calls that let events run inside a handler check
 * ended_ before and after, and throw ProgramEnded to unwind that handler back to its dispatch.
 * forms_ holds unowned pointers to the loaded forms; depth_ and loop_depth_ together decide which
 * handler shows what was drawn.
 */
#include "toolkit/runtime.h"

#include "toolkit/form.h"

#include <unistd.h>

#include <algorithm>
#include <exception>
#include <system_error>
#include <utility>

#include "report/log.h"

namespace toolkit {

Runtime::Runtime(Backend& backend, std::filesystem::path program_folder)
    : backend_(backend),
      screen_(backend),
      collator_(Collator::LocaleFromEnvironment()),
      program_folder_(std::move(program_folder)) {}

WidgetFont Runtime::widget_font(const Font& font) {
  // Points become pixels at 72 to the inch: size 9 at 96 dpi gives 9 * 96 / 72 = 12.
  return {.family = text_.family(font),
          .pixel_size = font.Size * screen_.text_dpi() / 72.0,
          .bold = font.Bold,
          .italic = font.Italic,
          .underline = font.Underline,
          .strikethrough = font.Strikethrough};
}

int Runtime::start(const std::function<void()>& main) {
  dispatch(main);
  if (!ended_ && forms_.empty()) {
    ended_ = true;
    backend_.quit();
  }
  if (!ended_) backend_.run();
  return exit_status_;
}

void Runtime::DoEvents() {
  if (ended_) throw ProgramEnded{};
  for (Form* form : forms_) form->flush_changes();
  backend_.pump();
  if (ended_) throw ProgramEnded{};
}

void Runtime::End() {
  if (!ended_) {
    ended_ = true;
    backend_.quit();
  }
  throw ProgramEnded{};
}

void Runtime::RequestEnd() noexcept {
  // End throws, and dispatch catches that here, so nothing leaves this noexcept function; once the
  // program has ended, dispatch returns without calling End.
  dispatch([this] { End(); });
}

void Runtime::MsgBox(const std::string& text) {
  if (ended_) throw ProgramEnded{};
  backend_.message_box(text, "sorazumi");
  if (ended_) throw ProgramEnded{};
}

bool Runtime::MsgBoxYesNo(const std::string& text, const std::string& yes, const std::string& no) {
  if (ended_) throw ProgramEnded{};
  const bool answer = backend_.question_box(text, "sorazumi", yes, no);
  if (ended_) throw ProgramEnded{};
  return answer;
}

std::uintptr_t Runtime::hInstance() const { return static_cast<std::uintptr_t>(::getpid()); }

// With loop_depth_ at 0, a handler from the main loop runs at depth 1 and shows the drawing; one
// that its DoEvents lets in runs at depth 2 and leaves that to it.
void Runtime::dispatch(const std::function<void()>& handler) noexcept {
  if (ended_) return;
  try {
    ++depth_;
    struct Leave {
      int& depth;
      ~Leave() { --depth; }
    } leave{depth_};
    handler();
    // What a handler drew shows when it is done, not at some later turn of the
    // loop: the main loop's, or a modal window's inside another handler.
    if (depth_ == loop_depth_ + 1 && !ended_)
      for (Form* form : forms_) form->show_drawing();
  } catch (const ProgramEnded&) {
    // The program has ended; the backend was told to stop.
  } catch (const std::exception& e) {
    fail(e.what());
  } catch (...) {
    fail("unknown error");
  }
}

void Runtime::fail(const std::string& what) noexcept {
  report::Log(report::Level::kError, what);
  // A failure sets the status even when the end came first, but the backend is not told to quit
  // twice.
  exit_status_ = 1;
  if (!ended_) {
    ended_ = true;
    backend_.quit();
  }
}

// loop_depth_ takes the caller's depth, say 1, so a handler of this loop, at depth 2, shows its
// own drawing. Nest restores the old value even when ProgramEnded is thrown.
void Runtime::run_modal(const std::function<bool()>& done) {
  if (ended_) throw ProgramEnded{};
  for (Form* form : forms_) form->show_drawing();
  struct Nest {
    int& loop_depth;
    int saved;
    ~Nest() { loop_depth = saved; }
  } nest{loop_depth_, std::exchange(loop_depth_, depth_)};
  backend_.run_until([&] { return ended_ || done(); });
  if (ended_) throw ProgramEnded{};
}

void Runtime::form_loaded(Form& form) { forms_.push_back(&form); }

void Runtime::form_destroyed(Form& form) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), &form), forms_.end());
}

std::filesystem::path Runtime::ExecutableFolder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::filesystem::current_path();
  return exe.parent_path();
}

}  // namespace toolkit

namespace toolkit {

Form* Runtime::form_with_handle(std::uintptr_t hwnd) const {
  // Zero stands for no window and matches no form.
  if (hwnd == 0) return nullptr;
  for (Form* form : forms_)
    if (form->native_window() && form->native_window()->handle() == hwnd) return form;
  return nullptr;
}

Form* Runtime::form_with_dc(std::uint32_t hdc) const {
  for (Form* form : forms_)
    if (hdc != 0 && form->hDC() == hdc) return form;
  return nullptr;
}

}  // namespace toolkit
