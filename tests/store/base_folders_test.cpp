/*
 * Checks where the per-user data and configuration folders land for a table of environments. Each
 * case sets or clears the folder's own XDG variable and HOME, then names which source should win:
 * the variable, HOME, or the home in the password database. The test body turns that choice into a
 * concrete path for both folders and compares it with the function's result.
 */
#include "store/base_folders.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "support/scoped_env.h"

namespace store {
namespace {

namespace fs = std::filesystem;
using testing_support::ScopedEnv;

// The home the password database gives this user.
fs::path PasswordHome() {
  // The entry points to storage a later lookup may overwrite, so the path is copied out at once.
  const passwd* entry = ::getpwuid(::getuid());
  return entry != nullptr ? fs::path(entry->pw_dir) : fs::path();
}

enum class Expect { kTheVariable, kUnderHome, kUnderPasswordHome };

struct Case {
  const char* name;
  const char* variable;  // nullptr: unset
  const char* home;      // nullptr: unset
  Expect expect;
};

const Case kCases[] = {
    {"AnAbsoluteFolderIsTaken", "/custom/place", "/home/someone", Expect::kTheVariable},
    {"ARelativeFolderIsIgnored", "relative/place", "/home/someone", Expect::kUnderHome},
    {"AnEmptyVariableIsIgnored", "", "/home/someone", Expect::kUnderHome},
    {"AnUnsetVariableGivesTheHomeFolder", nullptr, "/home/someone", Expect::kUnderHome},
    {"AnEmptyHomeGivesThePasswordDatabasesHome", nullptr, "", Expect::kUnderPasswordHome},
    {"AnUnsetHomeGivesThePasswordDatabasesHome", nullptr, nullptr, Expect::kUnderPasswordHome},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class UserBaseFolders : public testing::TestWithParam<Case> {};

TEST_P(UserBaseFolders, FollowTheBaseDirectoryRules) {
  const Case& c = GetParam();
  if (c.expect == Expect::kUnderPasswordHome && PasswordHome().empty())
    GTEST_SKIP() << "this user has no home in the password database";
  struct Folder {
    const char* variable;
    std::optional<fs::path> (*folder)();
    const char* under_home;
  };
  for (const Folder& f : {Folder{"XDG_DATA_HOME", &UserDataFolder, ".local/share"},
                          Folder{"XDG_CONFIG_HOME", &UserConfigFolder, ".config"}}) {
    SCOPED_TRACE(f.variable);
    // Both variables are set for each folder, so the tester's own environment cannot decide the
    // result. With "relative/place" and HOME "/home/someone", the data folder must be
    // "/home/someone/.local/share".
    ScopedEnv variable(f.variable, c.variable);
    ScopedEnv home("HOME", c.home);
    fs::path want;
    switch (c.expect) {
      case Expect::kTheVariable:
        // Rows expecting this must have a non-null variable, since a path cannot be built from
        // nullptr.
        want = c.variable;
        break;
      case Expect::kUnderHome:
        want = fs::path(c.home) / f.under_home;
        break;
      case Expect::kUnderPasswordHome:
        want = PasswordHome() / f.under_home;
        break;
    }
    EXPECT_EQ(f.folder(), std::optional<fs::path>(want));
  }
}

// Case names become test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Environments, UserBaseFolders, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace store
