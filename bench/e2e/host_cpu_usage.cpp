// CPU cost of the saver drawing into a screen-saver host's window, against
// its own full-screen window as the baseline and xscreensaver's noseguy hack
// as a yardstick. Each runs on a fresh Xvfb 1920x1080 of its own, all over
// the same seconds, so that they see the same load on the machine.
//   host_cpu_usage BUILD_DIR [SECONDS]
// Prints percent of one core for each program and its X server, and each as
// a ratio to `sorazumi /s`.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "e2e/harness/program.h"
#include "e2e/harness/program_environment.h"
#include "e2e/harness/temp_dir.h"
#include "e2e/harness/wait.h"
#include "e2e/harness/x_server.h"
#include "e2e/host_window.h"

namespace {

constexpr char kNoseguy[] = "/usr/libexec/xscreensaver/noseguy";

// Time a process has run on a CPU, all its threads, in nanoseconds.
double CpuNs(pid_t pid) {
  double total = 0;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator(tasks, ec)) {
    std::ifstream in(task.path() / "schedstat");
    double ns = 0;
    if (in >> ns) total += ns;
  }
  return total;
}

struct Run {
  std::string name;
  std::unique_ptr<e2e::XServer> server;
  std::unique_ptr<e2e::ProgramEnvironment> env;
  std::unique_ptr<e2e::HostWindow> window;
  std::unique_ptr<e2e::Program> program;
  double program_ns = 0;
  double server_ns = 0;
};

// A window of the size given stands for the host's (none: the program's own
// full-screen window, or the root); `variable` puts its id in
// $XSCREENSAVER_WINDOW, else it follows -window-id.
std::unique_ptr<Run> Start(const std::string& name, const std::filesystem::path& exe,
                           std::vector<std::string> args, const std::filesystem::path& folder,
                           std::optional<e2e::Rect> host, bool variable) {
  auto run = std::make_unique<Run>();
  run->name = name;
  run->server = std::make_unique<e2e::XServer>(e2e::XServerOptions{.width = 1920, .height = 1080});
  run->env = std::make_unique<e2e::ProgramEnvironment>();
  std::map<std::string, std::string> extra;
  if (host) {
    run->window = std::make_unique<e2e::HostWindow>(run->server->display_name(), *host, 0x000000);
    if (variable)
      extra["XSCREENSAVER_WINDOW"] = run->window->id_text();
    else
      args.push_back(run->window->id_text());
  }
  run->program =
      std::make_unique<e2e::Program>(exe, args, folder, run->env->variables(*run->server, extra));
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s BUILD_DIR [SECONDS]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path build = argv[1];
  const int seconds = argc > 2 ? std::stoi(argv[2]) : 40;  // a cycle is about 33.3 s and the hold
  if (!std::filesystem::exists(kNoseguy)) {
    std::fprintf(stderr, "missing %s (xscreensaver-data-extra)\n", kNoseguy);
    return 1;
  }
  e2e::TempDir install("sorazumi-bench");
  std::filesystem::copy_file(build / "sorazumi", install.path() / "sorazumi");
  std::filesystem::copy_file(build / "Sorazumi", install.path() / "Sorazumi");
  const auto exe = install.path() / "sorazumi";
  const e2e::Rect full{0, 0, 1920, 1080};
  const e2e::Rect preview{0, 0, 320, 240};

  std::vector<std::unique_ptr<Run>> runs;
  runs.push_back(Start("sorazumi /s", exe, {"/s"}, install.path(), std::nullopt, false));
  runs.push_back(
      Start("sorazumi -root ($XSCREENSAVER_WINDOW)", exe, {"-root"}, install.path(), full, true));
  runs.push_back(
      Start("sorazumi -window-id 320x240", exe, {"-window-id"}, install.path(), preview, false));
  runs.push_back(Start("noseguy -root ($XSCREENSAVER_WINDOW)", kNoseguy, {"-root"}, install.path(),
                       full, true));
  runs.push_back(Start("noseguy -window-id 320x240", kNoseguy, {"-window-id"}, install.path(),
                       preview, false));
  std::this_thread::sleep_for(std::chrono::seconds(1));

  for (auto& r : runs) {
    r->program_ns = -CpuNs(r->program->pid());
    r->server_ns = -CpuNs(r->server->server_pid());
  }
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  for (auto& r : runs) {
    r->program_ns += CpuNs(r->program->pid());
    r->server_ns += CpuNs(r->server->server_pid());
    if (!r->program->running())
      std::fprintf(stderr, "%s ended early:\n%s\n", r->name.c_str(), r->program->output().c_str());
  }

  auto percent = [&](double ns) { return 100.0 * ns / 1e9 / seconds; };
  const Run& base = *runs.front();
  std::printf("window: %d s, each on its own Xvfb 1920x1080\n", seconds);
  for (const auto& r : runs) {
    std::printf("%-40s %6.2f%% of a core, its Xvfb %6.2f%%;", r->name.c_str(),
                percent(r->program_ns), percent(r->server_ns));
    std::printf(" ratio to /s: %.2f (program), %.2f (program + server)\n",
                r->program_ns / base.program_ns,
                (r->program_ns + r->server_ns) / (base.program_ns + base.server_ns));
  }
  return 0;
}
