// Time from spawn to the display window being mapped full screen, for
// `sorazumi /s` and for a plain GTK window, alternated on one fresh Xvfb.
//   startup_latency BUILD_DIR [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/harness/harness_error.h"
#include "e2e/harness/map_watcher.h"
#include "e2e/harness/program.h"
#include "e2e/harness/program_environment.h"
#include "e2e/harness/temp_dir.h"
#include "e2e/harness/wait.h"
#include "e2e/harness/x_observer.h"
#include "e2e/harness/x_server.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Spawn to the MapNotify of a window with this title; negative when it never
// came. With `full_screen` only a map at 0,0 at the screen's size counts (the
// program first maps its display off-screen, then brings it to 0,0).
double TimeToMap(const std::filesystem::path& exe, const std::vector<std::string>& args,
                 const std::filesystem::path& folder, const e2e::XServer& server,
                 const e2e::ProgramEnvironment& env, e2e::MapWatcher& watcher,
                 const std::string& title, bool full_screen) {
  e2e::Program program(exe, args, folder, env.variables(server));
  const e2e::Rect screen{0, 0, server.width(), server.height()};
  const auto map = watcher.wait_for(
      [&](const e2e::MapRecord& r) {
        return r.when >= program.started() &&
               std::find(r.titles.begin(), r.titles.end(), title) != r.titles.end() &&
               (!full_screen || r.geometry == screen);
      },
      seconds(20));
  if (!map) {
    std::fprintf(stderr, "%s never mapped a window titled %s%s:\n%s\n", exe.c_str(), title.c_str(),
                 full_screen ? " full screen" : "", program.output().c_str());
    return -1;
  }
  const double ms =
      std::chrono::duration<double, std::milli>(map->when - program.started()).count();
  if (!program.wait_exit(milliseconds(0))) program.kill();
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s BUILD_DIR [RUNS]\n", argv[0]);
    return 2;
  }
  // The programs run in a folder of their own: a relative build folder would not be found
  // from there.
  const std::filesystem::path build = std::filesystem::absolute(argv[1]);
  const int runs = argc > 2 ? std::stoi(argv[2]) : 20;
  try {
    // The program alone in a folder with its word list, as installed.
    e2e::TempDir install("sorazumi-bench");
    std::filesystem::copy_file(build / "sorazumi", install.path() / "sorazumi");
    std::filesystem::copy_file(build / "Sorazumi", install.path() / "Sorazumi");
    const std::filesystem::path plain = build / "bench" / "e2e" / "plain_gtk_window";

    e2e::XServer server(e2e::XServerOptions{.width = 1920, .height = 1080, .dpi = {}});
    e2e::ProgramEnvironment env;
    e2e::MapWatcher watcher(server.display_name());
    e2e::XObserver observer(server.display_name());
    std::vector<double> saver, baseline;
    for (int i = 0; i < runs; ++i) {
      const double s = TimeToMap(install.path() / "sorazumi", {"/s"}, install.path(), server, env,
                                 watcher, "Sorazumi", true);
      const double p =
          TimeToMap(plain, {}, install.path(), server, env, watcher, "plain_gtk_window", false);
      if (s < 0 || p < 0) return 1;
      saver.push_back(s);
      baseline.push_back(p);
      // The next run starts on an empty screen.
      e2e::WaitUntil([&] { return observer.find_windows("Sorazumi").empty(); }, seconds(5));
    }
    const double ms = Median(saver), mp = Median(baseline);
    std::printf("runs: %d on Xvfb 1920x1080, no window manager\n", runs);
    std::printf("sorazumi /s spawn to full-screen map, median: %.1f ms (min %.1f, max %.1f)\n", ms,
                *std::min_element(saver.begin(), saver.end()),
                *std::max_element(saver.begin(), saver.end()));
    std::printf("plain GTK window spawn to map, median:       %.1f ms (min %.1f, max %.1f)\n", mp,
                *std::min_element(baseline.begin(), baseline.end()),
                *std::max_element(baseline.begin(), baseline.end()));
    std::printf("ratio sorazumi / plain: %.2f\n", ms / mp);
    return 0;
  } catch (const e2e::HarnessError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
