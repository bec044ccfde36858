#include "startup/module1.h"
#include "store/settings_store.h"
#include "toolkit/gtk/gtk_backend.h"
#include "toolkit/runtime.h"

int main(int argc, char** argv) {
  const std::string arguments = sorazumi::ArgumentText(argc, argv);
  auto backend = toolkit::MakeGtkBackend(argc, argv);
  toolkit::Runtime runtime(*backend, toolkit::Runtime::ExecutableFolder());
  store::SettingsStore settings(store::SettingsStore::DefaultRoot());
  sorazumi::Module1 module1(runtime, settings, arguments);
  return runtime.start([&] { module1.Main(); });
}
