// Spawn to the settings dialog mapped and its word list painted, on a fresh
// Xvfb without a window manager: the 14 sayings of the sample list against a
// full list of 32,767 entries of 20 characters, one after the other in one run.
//   dialog_open_bench [--benchmark_...]; SORAZUMI_BUILD_DIR names the build
#include <benchmark/benchmark.h>

#include "sample_sayings.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "e2e/harness/map_watcher.h"
#include "e2e/harness/program.h"
#include "e2e/harness/program_environment.h"
#include "e2e/harness/temp_dir.h"
#include "e2e/harness/wait.h"
#include "e2e/harness/x_observer.h"
#include "e2e/harness/x_server.h"
#include "store/word_list_file.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

std::filesystem::path BuildDir() {
  const char* dir = std::getenv("SORAZUMI_BUILD_DIR");
  return dir ? dir : SORAZUMI_DEFAULT_BUILD_DIR;
}

struct Desk {
  e2e::XServer server{e2e::XServerOptions{.width = 1920, .height = 1080}};
  e2e::ProgramEnvironment env;
  e2e::XObserver observer{server.display_name()};
};

Desk& TheDesk() {
  static Desk desk;
  return desk;
}

// Seconds from spawn until the first row of the list shows ink; negative when
// the dialog never came.
double TimeToPaintedDialog(const std::filesystem::path& folder) {
  Desk& d = TheDesk();
  e2e::Program program(folder / "sorazumi", {"/c"}, folder, d.env.variables(d.server));
  const auto started = program.started();
  std::optional<Window> window;
  // The list lies at 48, 32 in the client area (96 dpi); its first row is ink
  // on the list's plain background once drawn.
  const bool painted = e2e::WaitUntil(
      [&] {
        if (!window) {
          auto shown = d.observer.find_viewable("設定");
          if (shown.empty()) return false;
          window = shown.front();
        }
        const e2e::Rect client = d.observer.geometry(*window);
        const e2e::RgbImage row = d.observer.screenshot({client.x + 52, client.y + 36, 120, 10});
        return row.width > 0 && row.count_unlike(row.at(0, 0), 64) > 10;
      },
      seconds(30), milliseconds(1));
  const double s =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  program.kill();
  e2e::WaitUntil([&] { return d.observer.find_windows("設定").empty(); }, seconds(5));
  return painted ? s : -1;
}

void BM_SpawnToPaintedDialog(benchmark::State& state) {
  e2e::TempDir install("sorazumi-bench");
  std::filesystem::copy_file(BuildDir() / "sorazumi", install.path() / "sorazumi");
  const long entries = state.range(0);
  if (entries == 14)
    std::filesystem::copy_file(BuildDir() / "Sorazumi", install.path() / "Sorazumi");
  else
    store::WriteWordList(install.path() / "Sorazumi",
                         bench::Sayings(static_cast<std::size_t>(entries)));
  for (auto _ : state) {
    const double s = TimeToPaintedDialog(install.path());
    if (s < 0) return state.SkipWithError("the dialog was not painted");
    state.SetIterationTime(s);
  }
  state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_SpawnToPaintedDialog)
    ->Arg(14)
    ->Arg(32767)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace
