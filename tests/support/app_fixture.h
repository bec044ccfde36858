#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "display/main_form.h"
#include "settings/settei.h"
#include "startup/module1.h"
#include "store/settings_store.h"
#include "store/word_list_file.h"
#include "support/temp_dir.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/runtime.h"

namespace testing_support {

// One program run on the headless backend: its own program folder (with the
// word list), its own settings folder and its own data folder (with no list
// of the user's until a test puts one there).
class App {
 public:
  explicit App(std::string arguments = "/s", toolkit::ScreenMetrics metrics = {})
      : backend(metrics),
        runtime(backend, dir / "program"),
        settings(dir / "config"),
        module1(runtime, settings, store::WordListLocation(dir / "program", dir / "data"),
                std::move(arguments)) {
    std::filesystem::create_directories(dir / "program");
  }

  void write_words(const std::vector<std::string>& entries) {
    store::WriteWordList(word_list_path(), entries);
  }
  // Raw bytes, for files the program would not write itself.
  void write_word_file(const std::string& bytes) { WriteBytes(word_list_path(), bytes); }
  std::filesystem::path word_list_path() const { return dir / "program" / "Sorazumi"; }
  std::filesystem::path config_root() const { return dir / "config"; }
  std::filesystem::path users_word_list_path() const { return dir / "data" / "ZUV" / "Sorazumi"; }

  void set(const std::string& key, const std::string& text) {
    settings.SaveSetting("ZUV", "tate", key, text);
  }
  std::string get(const std::string& key) const {
    return settings.GetSetting("ZUV", "tate", key, "<missing>");
  }

  int start() {
    return runtime.start([this] { module1.Main(); });
  }

  sorazumi::MainForm& form() { return module1.mainform(); }
  toolkit::HeadlessWindow* display_window() const { return backend.window_titled("Sorazumi"); }

  TempDir dir;
  toolkit::HeadlessBackend backend;
  toolkit::Runtime runtime;
  store::SettingsStore settings;
  sorazumi::Module1 module1;
};

}  // namespace testing_support
