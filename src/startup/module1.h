#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "store/word_list_location.h"

namespace toolkit {
class Runtime;
}
namespace store {
class SettingsStore;
}

namespace sorazumi {

class MainForm;
class SETTEI;

// The run-wide values and the program's start. Everything a run shares lives
// here; the forms are its members.
class Module1 {
 public:
  Module1(toolkit::Runtime& runtime, store::SettingsStore& settings,
          store::WordListLocation word_list, std::string argument_text);
  ~Module1();
  Module1(const Module1&) = delete;
  Module1& operator=(const Module1&) = delete;

  // Texts of the keys as read at start-up.
  std::string Provider_Val;
  std::string Appear_Val;
  std::string Conti_Val;
  std::string Timing_Val;
  std::string Super_Val;
  // The first item of the word list file as last read.
  std::string Word_Count;
  // The switch letter: empty or one character.
  std::string Switch_Char;

  // The entry point: refuses to run beside an open display or dialog, reads the
  // run-wide settings and does what the switch says.
  void Main();
  // The start by a screen-saver host, into the window the backend has as its
  // screen: no guard and no switch; the display as large as the window.
  void HostMain();
  // The host's window changed size: the display takes its new size.
  void HostResized();
  // The host ends the saver (a signal, or its window gone).
  [[noreturn]] void HostEnded();
  // Asked from outside to end (an idle daemon's signal): a display shown ends
  // as a host ends it; a dialog closes without saving.
  [[noreturn]] void EndRequested();

  MainForm& mainform() { return *mainform_; }
  SETTEI& settei() { return *settei_; }
  toolkit::Runtime& runtime() { return runtime_; }
  // Where the word list is read and saved.
  const store::WordListLocation& word_list() const { return word_list_; }

  // The store, application ZUV, section tate.
  std::string GetSetting(std::string_view key, std::string_view default_text) const;
  // The stored text, nullopt where GetSetting gives its default.
  std::optional<std::string> FindSetting(std::string_view key) const;
  void SaveSetting(std::string_view key, std::string_view text);

 private:
  void read_run_wide_values();
  void display_sequence();

  toolkit::Runtime& runtime_;
  store::SettingsStore& settings_;
  store::WordListLocation word_list_;
  std::string argument_text_;
  std::unique_ptr<MainForm> mainform_;
  std::unique_ptr<SETTEI> settei_;
};

// The switch letter of an argument text: its second character, upper-cased;
// empty when the text is shorter.
std::string SwitchLetter(std::string_view argument_text);

// The arguments after the program's name, joined by single blanks.
std::string ArgumentText(int argc, const char* const* argv);

}  // namespace sorazumi
