/*
 * Chooses from the arguments between drawing into a window that a screen-saver host supplies and
 * running on its own as saver or settings dialog. Both ways make a backend, build a runtime on it,
 * hand that to a Module1 and connect the backend's requests before the runtime starts. A host
 * start that cannot be read is logged and gives exit code 1; otherwise the runtime's result is the
 * exit code.
 */
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "report/log.h"
#include "startup/host_start.h"
#include "startup/module1.h"
#include "store/base_folders.h"
#include "store/settings_store.h"
#include "store/word_list_location.h"
#include "toolkit/gtk/host/host_backend.h"
#include "toolkit/gtk/wayland/wayland_way.h"
#include "toolkit/gtk/x11/gtk_backend.h"
#include "toolkit/runtime.h"

namespace {

store::WordListLocation UsersWordList(const toolkit::Runtime& runtime) {
  return store::WordListLocation(runtime.AppPath(), store::UserDataFolder());
}

// The saver inside a screen-saver host's window, until the host ends it.
int RunInHostWindow(int argc, char** argv, const sorazumi::HostTarget& target) {
  // Declared before the runtime built on it: locals go in reverse order, so the backend is
  // destroyed last.
  std::unique_ptr<toolkit::HostBackend> backend;
  try {
    backend = toolkit::MakeHostBackend(argc, argv, target.window);
  } catch (const std::runtime_error& e) {
    report::Log(report::Level::kError, e.what());
    return 1;
  }
  toolkit::Runtime runtime(*backend, toolkit::Runtime::ExecutableFolder());
  store::SettingsStore settings(store::SettingsStore::DefaultRoot());
  sorazumi::Module1 module1(runtime, settings, UsersWordList(runtime),
                            sorazumi::ArgumentText(argc, argv));
  backend->on_end_request([&] { runtime.dispatch([&] { module1.HostEnded(); }); });
  // A resize before HostMain has loaded the form does nothing; HostMain reads the screen's size
  // itself.
  backend->on_resized([&] { runtime.dispatch([&] { module1.HostResized(); }); });
  return runtime.start([&] { module1.HostMain(); });
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<sorazumi::HostTarget> host;
  try {
    host = sorazumi::HostStartOf(std::vector<std::string>(argv + 1, argv + argc),
                                 std::getenv("XSCREENSAVER_WINDOW"));
  } catch (const sorazumi::HostStartError& e) {
    report::Log(report::Level::kError, e.what());
    return 1;
  }
  // Must come before the switch is read: "-root" taken as a switch would give "R", which shows
  // nothing.
  if (host) return RunInHostWindow(argc, argv, *host);

  // "/s" gives "S" and the saver; no arguments give an empty letter and the dialog.
  const std::string arguments = sorazumi::ArgumentText(argc, argv);
  // The saver goes natively onto a Wayland compositor's overlay where it can;
  // anything else opens the settings dialog, or nothing at all.
  const toolkit::gtk::GtkPurpose purpose = sorazumi::SwitchLetter(arguments) == "S"
                                               ? toolkit::gtk::GtkPurpose::kSaver
                                               : toolkit::gtk::GtkPurpose::kDialog;
  std::unique_ptr<toolkit::Backend> backend;
  try {
    backend = toolkit::MakeGtkBackend(argc, argv, purpose, toolkit::gtk::wayland::NativeWay());
  } catch (const toolkit::GtkBackendError& e) {
    report::Log(report::Level::kError, e.what());
    return 1;
  }
  toolkit::Runtime runtime(*backend, toolkit::Runtime::ExecutableFolder());
  store::SettingsStore settings(store::SettingsStore::DefaultRoot());
  sorazumi::Module1 module1(runtime, settings, UsersWordList(runtime), arguments);
  // EndRequested goes by the letter Main stored, so before Main has read it the runtime simply
  // ends.
  backend->on_end_request([&] { runtime.dispatch([&] { module1.EndRequested(); }); });
  return runtime.start([&] { module1.Main(); });
}
