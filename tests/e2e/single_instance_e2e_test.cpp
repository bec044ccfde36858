// Two starts made at the same moment by one user on one display: one opens,
// the other ends silently, whatever runtime folder each was given.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "e2e/harness/wait.h"
#include "e2e_fixture.h"
#include "store/settings_store.h"

namespace e2e {
namespace {

constexpr char kDisplayTitle[] = "Sorazumi";
constexpr char kSettingsTitle[] = "設定";

// The runtime folder a start is given: none, or one of two.
enum class Runtime { kNone, kFirst, kSecond };

struct Start {
  const char* argument;
  Runtime runtime;
};

struct PairCase {
  const char* name;
  Start one;
  Start other;
};

void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

// Tries per case: a race lost now and then shows only over several.
constexpr int kTries = 5;

class SingleInstanceTest : public ::testing::TestWithParam<PairCase> {
 protected:
  SingleInstanceTest() {
    for (const TempDir* dir : {&runtime_one_, &runtime_two_})
      std::filesystem::permissions(dir->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::replace);
    // Sayings held long, so that a saver that opens stays open.
    store::SettingsStore(t_.environment().config_home())
        .SaveSetting("ZUV", "tate", "timing", "600");
  }

  std::unique_ptr<Program> start(const Start& s) {
    auto env = t_.environment().variables(t_.server());
    switch (s.runtime) {
      case Runtime::kNone:
        env.erase("XDG_RUNTIME_DIR");
        break;
      case Runtime::kFirst:
        env["XDG_RUNTIME_DIR"] = runtime_one_.path().string();
        break;
      case Runtime::kSecond:
        env["XDG_RUNTIME_DIR"] = runtime_two_.path().string();
        break;
    }
    return std::make_unique<Program>(t_.program_folder() / "sorazumi",
                                     std::vector<std::string>{s.argument}, t_.program_folder(),
                                     env);
  }

  std::size_t viewable() {
    return t_.observer().find_viewable(kDisplayTitle).size() +
           t_.observer().find_viewable(kSettingsTitle).size();
  }
  // Our windows mapped since the watcher's record `from`: an id may come
  // again in a later try, once its client is gone.
  std::size_t mapped_since(std::size_t from) {
    const std::vector<MapRecord> records = t_.watcher().records();
    std::set<Window> windows;
    for (std::size_t i = from; i < records.size(); ++i)
      for (const std::string& title : records[i].titles)
        if (title == kDisplayTitle || title == kSettingsTitle) windows.insert(records[i].window);
    return windows.size();
  }

  ProgramTest t_{XServerOptions{.width = 1024, .height = 768, .window_manager = true}};
  TempDir runtime_one_{"sorazumi-runtime"};
  TempDir runtime_two_{"sorazumi-runtime"};
};

TEST_P(SingleInstanceTest, ExactlyOneOfTwoStartsTogetherOpens) {
  const PairCase& c = GetParam();
  for (int attempt = 1; attempt <= kTries; ++attempt) {
    SCOPED_TRACE("try " + std::to_string(attempt));
    const std::size_t records_before = t_.watcher().records().size();
    std::unique_ptr<Program> programs[] = {start(c.one), start(c.other)};
    // One ends, or both show a window: either settles what happened.
    ASSERT_TRUE(WaitUntil(
        [&] { return !programs[0]->running() || !programs[1]->running() || viewable() >= 2; },
        kDeadline))
        << programs[0]->output() << programs[1]->output();
    ASSERT_FALSE(programs[0]->running() == programs[1]->running())
        << "both " << (programs[0]->running() ? "run" : "ended") << "; mapped "
        << t_.mapped_titles() << "\n"
        << programs[0]->output() << programs[1]->output();
    Program& opened = programs[0]->running() ? *programs[0] : *programs[1];
    Program& refused = programs[0]->running() ? *programs[1] : *programs[0];
    EXPECT_TRUE(ExitsWith(refused, 0, kDeadline));
    EXPECT_EQ(refused.output(), "") << "the refused start ends silently";
    ASSERT_TRUE(WaitUntil([&] { return viewable() == 1; }, kDeadline)) << t_.mapped_titles() << "\n"
                                                                       << opened.output();
    ASSERT_TRUE(t_.watcher().catch_up(kDeadline));
    EXPECT_EQ(mapped_since(records_before), 1u)
        << "the refused start showed no window: " << t_.mapped_titles();
    EXPECT_TRUE(opened.running()) << opened.output();
    // Asked to end, as an idle daemon asks, it goes with its window.
    opened.signal(SIGTERM);
    EXPECT_TRUE(ExitsWith(opened, 0, kDeadline));
    ASSERT_TRUE(WaitUntil([&] { return viewable() == 0; }, kDeadline)) << t_.mapped_titles();
  }
}

const PairCase kPairs[] = {
    {"DialogsWithoutRuntimeFolders", {"/c", Runtime::kNone}, {"/c", Runtime::kNone}},
    {"DialogsWithTwoRuntimeFolders", {"/c", Runtime::kFirst}, {"/c", Runtime::kSecond}},
    {"DialogsWithTheSameRuntimeFolder", {"/c", Runtime::kFirst}, {"/c", Runtime::kFirst}},
    {"DialogsOneWithARuntimeFolder", {"/c", Runtime::kFirst}, {"/c", Runtime::kNone}},
    {"SaversWithoutRuntimeFolders", {"/s", Runtime::kNone}, {"/s", Runtime::kNone}},
    {"SaversWithTwoRuntimeFolders", {"/s", Runtime::kFirst}, {"/s", Runtime::kSecond}},
    {"ADialogAndASaverWithTwoRuntimeFolders", {"/c", Runtime::kFirst}, {"/s", Runtime::kSecond}},
};

INSTANTIATE_TEST_SUITE_P(Environments, SingleInstanceTest, ::testing::ValuesIn(kPairs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
