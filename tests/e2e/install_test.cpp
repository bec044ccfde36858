// `cmake --install` as a user runs it: the program folder, the link, the
// desktop entries, a reinstall over a list of the user's, a staged install.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>

#include "e2e/harness/program.h"
#include "e2e/harness/program_environment.h"
#include "e2e/harness/wait.h"
#include "e2e/harness/x_observer.h"
#include "e2e/harness/x_server.h"
#include "finished_command.h"
#include "installed_prefix.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

// A list of the user's: one saying that the sample does not hold.
constexpr char kUsersList[] = "1\r\n\"\x82\xA0\"\r\n";

// The keys of the [Desktop Entry] group.
std::map<std::string, std::string> DesktopEntry(const fs::path& file) {
  std::ifstream in(file);
  std::map<std::string, std::string> keys;
  std::string line;
  bool in_group = false;
  // Each bracketed line starts a new group, so the keys of a later group, such as a desktop action
  // with its own Exec, cannot overwrite those of [Desktop Entry]. A file that cannot be opened
  // gives an empty map.
  while (std::getline(in, line)) {
    if (!line.empty() && line.front() == '[') {
      in_group = line == "[Desktop Entry]";
      continue;
    }
    const auto eq = line.find('=');
    // Splits at the first '=', so a value may hold more of them: "Exec=a=b" gives the key "Exec"
    // and the value "a=b". Nothing is trimmed, and a repeated key keeps its last value.
    if (in_group && eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return keys;
}

// Compares whole items between semicolons, so "Settings" is not found in "DesktopSettings;". A
// trailing semicolon adds no empty item, because getline stops at the end of the text.
bool ListHas(const std::string& list, const std::string& item) {
  std::stringstream s(list);
  for (std::string part; std::getline(s, part, ';');)
    if (part == item) return true;
  return false;
}

// An unset PATH reads as an empty one and finds nothing. Empty entries are skipped, not taken as
// the current folder.
bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream s(path ? path : "");
  for (std::string dir; std::getline(s, dir, ':');)
    if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
  return false;
}

// googletest builds a new fixture for each test, so each one runs its own install into its own
// temp folder and may overwrite files there without disturbing the others.
class InstallTest : public ::testing::Test {
 protected:
  InstalledPrefix installed_;
};

TEST_F(InstallTest, OneProgramFolderWithTheSampleListAndRelativeLinksToIt) {
  const fs::path program = installed_.program_folder() / "sorazumi";
  // Fatal, because canonical() below throws on a missing file. The install's output then shows
  // what happened instead.
  ASSERT_TRUE(fs::is_regular_file(program)) << installed_.first_output();
  EXPECT_EQ(access(program.c_str(), X_OK), 0);
  EXPECT_EQ(ReadBytes(installed_.word_list()), ReadBytes(TestedBuildDir() / "Sorazumi"));

  for (const fs::path& link : {installed_.link(), installed_.host_link()}) {
    ASSERT_TRUE(fs::is_symlink(link)) << link << "\n" << installed_.first_output();
    // A relative target stays valid when the whole prefix moves, as a staged tree does when it is
    // unpacked elsewhere. An absolute one would pass the canonical() check here and break there.
    EXPECT_TRUE(fs::read_symlink(link).is_relative()) << fs::read_symlink(link);
    EXPECT_EQ(fs::canonical(link), fs::canonical(program)) << link;
  }
  // An empty prefix has no list to keep, so the message that the reinstall test looks for must be
  // absent after a first install.
  EXPECT_EQ(installed_.first_output().find("Kept"), std::string::npos) << installed_.first_output();
}

TEST_F(InstallTest, TheManualPageTheXScreenSaverEntryAndTheDocumentsGoUnderShare) {
  const fs::path share = installed_.prefix() / "share";
  for (const fs::path& file :
       {share / "man" / "man1" / "sorazumi.1.gz",
        share / "xscreensaver" / "config" / "sorazumi.xml",
        share / "doc" / "sorazumi" / "copyright", share / "doc" / "sorazumi" / "changelog.gz"})
    EXPECT_TRUE(fs::is_regular_file(file)) << file;
}

TEST_F(InstallTest, AReinstallKeepsTheUsersWordListAndSaysSo) {
  // Replaces the sample that the fixture's install put there, so the second install meets a list
  // that differs from its own. With equal bytes, keeping and overwriting could not be told apart.
  WriteBytes(installed_.word_list(), kUsersList);
  const std::string output = InstallBuild(installed_.prefix());
  EXPECT_EQ(ReadBytes(installed_.word_list()), kUsersList);
  EXPECT_NE(output.find("Kept: " + installed_.word_list().string()), std::string::npos) << output;
  EXPECT_EQ(fs::canonical(installed_.link()),
            fs::canonical(installed_.program_folder() / "sorazumi"));
}

TEST_F(InstallTest, DesktopEntriesStartTheSettingsDialogAndTheSaverForHosts) {
  struct Case {
    fs::path file;
    std::string exec;
    std::string category;
  };
  const Case cases[] = {
      {installed_.settings_entry(), "sorazumi /c", "Settings"},
      // xfce4-screensaver and mate-screensaver pick entries by this category.
      {installed_.screensaver_entry(), "sorazumi -root", "Screensaver"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    // Not const, because operator[] adds an empty string for a missing key: a missing Exec fails
    // its comparison instead of throwing, and a missing NoDisplay counts as not hidden.
    auto keys = DesktopEntry(c.file);
    EXPECT_EQ(keys["Type"], "Application");
    EXPECT_EQ(keys["Exec"], c.exec);
    // The program the entry runs is the installed link, found on PATH.
    EXPECT_EQ(keys["TryExec"], installed_.link().filename().string());
    EXPECT_TRUE(ListHas(keys["Categories"], c.category)) << keys["Categories"];
    EXPECT_FALSE(keys["Name[ja]"].empty());
    // Both hosts drop entries hidden this way from their lists.
    EXPECT_NE(keys["NoDisplay"], "true");
  }
  // mate-screensaver's theme, and no other desktop's menu item (the package's
  // tests read the menus themselves).
  EXPECT_EQ(DesktopEntry(installed_.screensaver_entry()).at("OnlyShowIn"), "MATE;");
}

TEST_F(InstallTest, DesktopEntriesPassTheValidator) {
  if (!OnPath("desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate is not installed";
  for (const fs::path& file : {installed_.settings_entry(), installed_.screensaver_entry()}) {
    const auto done =
        RunCommand({"desktop-file-validate", file.string()}, CurrentEnvironment(), kDeadline);
    EXPECT_TRUE(done.status.success()) << file << ": " << done.output;
    // The output is searched as well, so a reported error fails the test even beside a zero exit
    // status. Hints and warnings without that word pass.
    EXPECT_EQ(done.output.find("error"), std::string::npos) << file << ": " << done.output;
  }
}

TEST_F(InstallTest, TheProgramStartedThroughEitherLinkFindsItsWordList) {
  for (const fs::path& link : {installed_.link(), installed_.host_link()}) {
    SCOPED_TRACE(link.string());
    // Each link gets a server of its own, so a window from the first run cannot be taken for one
    // of the second. The locals are destroyed in reverse order, the program before the server it
    // draws on.
    XServer server({.width = 640, .height = 480});
    XObserver observer(server.display_name());
    ProgramEnvironment environment;
    // Started from a folder without a list: the list it finds is its own folder's.
    Program saver(link, {"/s"}, environment.home(), environment.variables(server));
    EXPECT_TRUE(observer.wait_viewable("Sorazumi", kDeadline))
        << observer.describe() << saver.output();
  }
}

TEST(StagedInstallTest, EverythingLandsUnderDestdirAndAListThereIsKept) {
  TempDir stage("sorazumi-stage");
  // A prefix that does not exist: nothing may be written there.
  const fs::path prefix = fs::path("/") / (stage.path().filename().string() + "-prefix");
  // relative_path() drops the leading slash. With it, operator/ would discard the stage folder and
  // yield the bare prefix. A stage /tmp/s and a prefix /s-prefix give /tmp/s/s-prefix.
  const fs::path staged = stage.path() / prefix.relative_path();
  // A DESTDIR that ends in a slash has to work like one without.
  const std::map<std::string, std::string> env{{"DESTDIR", stage.path().string() + "/"}};
  InstallBuild(prefix, env);

  EXPECT_FALSE(fs::exists(prefix));
  const fs::path program = staged / "lib" / "sorazumi" / "sorazumi";
  EXPECT_TRUE(fs::is_regular_file(program));
  EXPECT_TRUE(
      fs::is_regular_file(staged / "share" / "applications" / "screensavers" / "sorazumi.desktop"));
  for (const fs::path& link :
       {staged / "bin" / "sorazumi", staged / "libexec/xscreensaver/sorazumi"}) {
    ASSERT_TRUE(fs::is_symlink(link)) << link;
    EXPECT_EQ(fs::canonical(link), fs::canonical(program)) << link;
  }

  // The list exists only under DESTDIR. An install that looked for it at the bare prefix would
  // find none there and put the sample over the user's list.
  const fs::path list = staged / "lib" / "sorazumi" / "Sorazumi";
  WriteBytes(list, kUsersList);
  InstallBuild(prefix, env);
  EXPECT_EQ(ReadBytes(list), kUsersList);
  EXPECT_FALSE(fs::exists(prefix));
}

}  // namespace
}  // namespace e2e
