/*
 * Runs the installed program on a headless compositor and judges from screenshots how far it has
 * come. Settings are written under the private config home that start() passes on as
 * XDG_CONFIG_HOME, so a value set before a start is there to be read. The screen checks need the
 * constructor that takes options, as the other one leaves session_ null.
 */
#include "wayland_saver.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "e2e/harness/wait.h"
#include "store/settings_store.h"

namespace e2e {

WaylandSaver::WaylandSaver(const WaylandSessionOptions& options)
    : session_(std::make_unique<WaylandSession>(options)) {}

WaylandSaver::WaylandSaver(std::map<std::string, std::string> session_variables)
    : session_variables_(std::move(session_variables)) {}

void WaylandSaver::set(const std::string& key, const std::string& value) {
  store::SettingsStore(environment_.config_home()).SaveSetting("ZUV", "tate", key, value);
}

std::string WaylandSaver::get(const std::string& key) {
  return store::SettingsStore(environment_.config_home()).GetSetting("ZUV", "tate", key, "");
}

std::map<std::string, std::string> WaylandSaver::variables(
    const std::map<std::string, std::string>& extra) const {
  // Later layers overwrite earlier ones: inherited names, private folders, session variables, then
  // `extra`. Anything else in the test's own environment stays out.
  std::map<std::string, std::string> env;
  for (const char* name : {"PATH", "LANG", "LC_ALL", "LC_CTYPE", "TMPDIR", "ASAN_OPTIONS",
                           "LSAN_OPTIONS", "UBSAN_OPTIONS", "SORAZUMI_TEST_RUN"})
    if (const char* v = std::getenv(name)) env[name] = v;
  if (!env.count("LANG") && !env.count("LC_ALL")) env["LANG"] = "C.UTF-8";
  env["HOME"] = environment_.home().string();
  env["XDG_CONFIG_HOME"] = environment_.config_home().string();
  // No session bus for GTK's accessibility bridge to start one of its own for.
  if (!extra.count("DBUS_SESSION_BUS_ADDRESS")) env["NO_AT_BRIDGE"] = "1";
  for (const auto& [k, v] : session_ ? session_->client_variables() : session_variables_)
    env[k] = v;
  for (const auto& [k, v] : extra) env[k] = v;
  return env;
}

std::unique_ptr<Program> WaylandSaver::start(const std::vector<std::string>& args,
                                             const std::map<std::string, std::string>& extra) {
  return std::make_unique<Program>(installed_.executable(), args, installed_.folder(),
                                   variables(extra));
}

bool WaylandSaver::covered(const std::string& output) {
  return session_->screenshot(output).count_unlike(Rgb{0, 0, 0}) == 0;
}

bool WaylandSaver::all_covered() {
  // Stops at the first uncovered output; with no outputs the answer is true.
  for (const WaylandOutput& o : session_->outputs())
    if (!covered(o.name)) return false;
  return true;
}

bool WaylandSaver::wait_covered(std::chrono::milliseconds timeout) {
  return WaitUntil([&] { return all_covered(); }, timeout, std::chrono::milliseconds(50));
}

const std::vector<int>& FadeLevels() {
  static const std::vector<int> levels = [] {
    std::vector<int> l;
    double per = 0;
    for (int tick = 0; tick < 101; ++tick) {
      // The cast cuts off the fraction: at tick 3 the sum is about 0.03, times 255 is 7.65, so the
      // level is 7.
      l.push_back(static_cast<int>(per * 255));
      per += 0.01;
    }
    return l;
  }();
  return levels;
}

void FadeWatch::add(const RgbImage& shot) {
  const int level = LightOf(shot).brightest;
  // Black shots are dropped, so highest() stays 0 until something is drawn.
  if (level == 0) return;
  const auto& l = FadeLevels();
  if (std::find(l.begin(), l.end(), level) == l.end()) strays.insert(level);
  // The first shot of a level is kept and later ones ignored. Strays are stored here too, so they
  // count in highest().
  shots.try_emplace(level, shot);
}

}  // namespace e2e
