// The Debian package as `dpkg-buildpackage` makes it from a copy of the
// source tree, looked at as dpkg, lintian and the hardening and build-log
// checkers see it, and installed with dpkg for root and a user.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/harness/harness_error.h"
#include "e2e/harness/program.h"
#include "e2e/harness/program_environment.h"
#include "e2e/harness/temp_dir.h"
#include "e2e/harness/wait.h"
#include "e2e/harness/x_input.h"
#include "e2e/harness/x_observer.h"
#include "e2e/harness/x_server.h"
#include "finished_command.h"
#include "installed_package.h"
#include "installed_prefix.h"
#include "machine_user.h"
#include "settings_dialog_points.h"
#include "store/word_list_file.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using testing_support::ReadBytes;

// Output of a command that must succeed.
std::string Output(const std::vector<std::string>& argv,
                   const std::map<std::string, std::string>& extra = {}) {
  // The caller's environment is the base, and an entry in `extra` replaces one of the same name,
  // so PATH and the like stay usable for commands that set nothing of their own.
  auto env = CurrentEnvironment();
  for (const auto& [k, v] : extra) env[k] = v;
  // Ten minutes, since the same helper runs a whole package build as well as calls that end at
  // once.
  const auto done = RunCommand(argv, env, seconds(600));
  // Thrown rather than expected, so that a caller never goes on with the output of a failed
  // command. The output goes into the message, as nothing else keeps it.
  if (!done.status.success())
    throw HarnessError(argv.front() + " ended with " + done.status.describe() + ":\n" +
                       done.output);
  return done.output;
}

// The fields of a control file; continuation lines joined with line breaks.
std::map<std::string, std::string> ControlFields(const std::string& text) {
  std::map<std::string, std::string> fields;
  // The field that a continuation line belongs to. While it is empty, a line that starts with a
  // blank is not taken as a continuation.
  std::string last;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // This also keeps `front()` below from being called on an empty string.
    if (line.empty()) continue;
    if (line.front() == ' ' && !last.empty()) {
      // One blank is dropped, the one that marks the continuation. `Description: short` followed
      // by ` long` gives "short\nlong", so the text up to the first line break is the synopsis.
      fields[last] += "\n" + line.substr(1);
    } else if (const auto colon = line.find(':'); colon != std::string::npos) {
      // Split at the first colon, so that colons inside the value stay in it: `Depends: a (>=
      // 1:2)` gives the key `Depends` and the value `a (>= 1:2)`.
      last = line.substr(0, colon);
      fields[last] = line.substr(line.find_first_not_of(' ', colon + 1));
    }
  }
  return fields;
}

// One line of `dpkg-deb -c`.
struct Member {
  char type = '?';  // d, -, l
  std::string mode;
  std::string owner;
  // Empty for anything but a link: the arrow part of the listing line is optional, and an
  // unmatched group converts to an empty string.
  std::string link_target;
};

// The members by absolute path. The pattern drops the leading dot and a folder's closing slash, so
// `./usr/` is found as `/usr` and the root `./` as `/`.
std::map<std::string, Member> Members(const std::string& listing) {
  // drwxr-xr-x root/root 0 2026-01-01 00:00 ./usr/ [-> target]
  static const std::regex kLine(R"(^(\S)(\S{9}) (\S+) +\d+ \S+ \S+ \.(/\S*?)/?(?: -> (\S+))?$)");
  std::map<std::string, Member> members;
  std::stringstream in(listing);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    // A line that does not match must not be passed over: the test that allows no unexpected files
    // would then miss that member. A path with a blank in it ends up here too.
    if (!std::regex_match(line, m, kLine)) throw HarnessError("unreadable listing line: " + line);
    // The order is that of Member's fields. `-rw-r--r-- root/root 12 2026-01-01 00:00 ./usr/a` is
    // stored under `/usr/a` as '-', "rw-r--r--", "root/root" and an empty link target.
    members[m[4]] = {m[1].str()[0], m[2], m[3], m[5]};
  }
  return members;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The files of the source tree as a fresh clone holds them, with the changes
// not yet committed: what git tracks or would track.
std::vector<fs::path> SourceFiles() {
  // With `-z` git ends names with a zero byte and leaves them unquoted, so a name with Japanese
  // letters or a line break comes through as it is on disk.
  const std::string listed = Output({"git", "-C", SORAZUMI_SOURCE_DIR, "ls-files", "--cached",
                                     "--others", "--exclude-standard", "-z"});
  std::vector<fs::path> files;
  std::stringstream in(listed);
  // The index still names a tracked file that was deleted from the working tree, and copying it
  // would fail, hence the check that it exists. The check follows links, so a link that leads
  // nowhere is left out too.
  for (std::string file; std::getline(in, file, '\0');)
    if (fs::exists(fs::path(SORAZUMI_SOURCE_DIR) / file)) files.emplace_back(file);
  return files;
}

// The packages built from a copy of the source tree in `folder`/sorazumi;
// what dpkg-buildpackage printed.
std::string BuildPackages(const fs::path& folder, const std::vector<fs::path>& files) {
  // dpkg-buildpackage puts its packages in the parent of the source tree. The extra level makes
  // that `folder` itself, which is where Debs() and deb() look.
  const fs::path tree = folder / "sorazumi";
  for (const fs::path& file : files) {
    // Copying a file does not make the folders above it, and git lists files without listing
    // folders. Making a folder that is already there is no error.
    fs::create_directories((tree / file).parent_path());
    fs::copy(fs::path(SORAZUMI_SOURCE_DIR) / file, tree / file, fs::copy_options::copy_symlinks);
  }
  // The path goes in as `$1`, not as part of the script, so blanks or quotes in it do no harm; the
  // second "sh" merely fills `$0`. The switches ask for binary packages alone and for no
  // signatures, so the build needs no key.
  return Output({"sh", "-c", "cd \"$1\" && exec dpkg-buildpackage -us -uc -b", "sh", tree.string()},
                {{"DEB_BUILD_OPTIONS", "parallel=" + std::to_string(SORAZUMI_PACKAGE_JOBS)}});
}

// Sorted, since a folder is read in no particular order and the result is compared with a fixed
// list. The other files a build leaves beside the packages are passed over by their extension.
std::vector<fs::path> Debs(const fs::path& folder) {
  std::vector<fs::path> debs;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().extension() == ".deb") debs.push_back(e.path());
  std::sort(debs.begin(), debs.end());
  return debs;
}

// One build for every test, and a second one in another folder to compare
// it with: building is the costly part.
class PackageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    out_ = std::make_unique<TempDir>("sorazumi-package");
    // Listed once for both builds, so that a file created in the source tree during the first
    // build cannot make the second one differ.
    const auto files = SourceFiles();
    // This build's log is kept: it explains a missing package in SetUp and is what the hardening
    // test hands to blhc. The second build's output is dropped, but a failure there still throws.
    build_log_ = BuildPackages(out_->path() / "first", files);
    // A folder of another name and depth: no path of the build may show.
    BuildPackages(out_->path() / "second" / "elsewhere", files);
  }
  static void TearDownTestSuite() { out_.reset(); }

  // This and the paths built on it look through `out_`, so they hold from SetUpTestSuite until
  // TearDownTestSuite and not in a static initializer.
  static fs::path first() { return out_->path() / "first"; }
  static fs::path second() { return out_->path() / "second" / "elsewhere"; }
  static std::string arch() {
    const std::string a = Output({"dpkg", "--print-architecture"});
    // dpkg ends the name with a line break, which would otherwise end up in the middle of the file
    // names below: "amd64\n" becomes "amd64".
    return a.substr(0, a.find('\n'));
  }
  // The version is a string literal joined to its neighbours by the compiler. With version 1.0 on
  // amd64 the name would be `sorazumi_1.0_amd64.deb`.
  static fs::path deb() { return first() / ("sorazumi_" SORAZUMI_VERSION "_" + arch() + ".deb"); }
  static fs::path dbgsym() {
    return first() / ("sorazumi-dbgsym_" SORAZUMI_VERSION "_" + arch() + ".deb");
  }
  // The package unpacked, once.
  static const fs::path& unpacked() {
    // Unpacked by the first test that asks, and shared by the later ones, which must therefore not
    // change anything in it.
    if (!unpacked_) {
      unpacked_ = std::make_unique<TempDir>("sorazumi-unpacked");
      // `-x` takes out the files alone: nothing is registered with dpkg and no maintainer script
      // runs, so this works without root.
      Output({"dpkg-deb", "-x", deb().string(), unpacked_->path().string()});
    }
    return unpacked_->path();
  }

  // A fatal failure in SetUp keeps the test's body from running, so a build that gave no package
  // is reported with its log and not as a series of follow-up errors.
  void SetUp() override { ASSERT_TRUE(fs::is_regular_file(deb())) << build_log_; }

  static inline std::unique_ptr<TempDir> out_;
  static inline std::unique_ptr<TempDir> unpacked_;
  static inline std::string build_log_;
};

TEST_F(PackageTest, TheProgramAndItsDebugSymbolsInTheChangelogsVersion) {
  // The debug package comes first because '-' sorts before '_', and Debs() sorts its list.
  // Comparing whole lists also catches a third package that nobody expected.
  EXPECT_EQ(Debs(first()), (std::vector<fs::path>{dbgsym(), deb()})) << build_log_;
  const std::string changelog = (first() / "sorazumi" / "debian" / "changelog").string();
  EXPECT_EQ(Output({"dpkg-parsechangelog", "-l", changelog, "-S", "Version"}),
            SORAZUMI_VERSION "\n");

  // Not const, as the lookups below use `operator[]`: a missing field reads as an empty string and
  // fails its comparison with a readable message.
  auto fields = ControlFields(Output({"dpkg-deb", "-I", deb().string(), "control"}));
  EXPECT_EQ(fields["Package"], "sorazumi");
  EXPECT_EQ(fields["Version"], SORAZUMI_VERSION);
  EXPECT_EQ(fields["Section"], "x11");
  EXPECT_EQ(fields["Priority"], "optional");
  // The project's name, and no address made up where the project has none.
  EXPECT_EQ(fields["Maintainer"].rfind("Sorazumi", 0), 0u) << fields["Maintainer"];
  EXPECT_EQ(fields["Maintainer"].find('@'), std::string::npos) << fields["Maintainer"];
  // The changelog's newest entry and the control file each name a maintainer, and the two must not
  // drift apart. The tool adds the line break.
  EXPECT_EQ(Output({"dpkg-parsechangelog", "-l", changelog, "-S", "Maintainer"}),
            fields["Maintainer"] + "\n");
  const std::string& description = fields["Description"];
  // ControlFields joins the lines of a description with line breaks, so the part before the first
  // one is the synopsis. These words must be there, while the two below may stand anywhere in the
  // text.
  EXPECT_TRUE(Contains(description.substr(0, description.find('\n')), "vertical Japanese"))
      << description;
  EXPECT_TRUE(Contains(description, "mate-screensaver")) << description;
  EXPECT_TRUE(Contains(description, "縦書き")) << description;

  auto debug = ControlFields(Output({"dpkg-deb", "-I", dbgsym().string(), "control"}));
  EXPECT_EQ(debug["Package"], "sorazumi-dbgsym");
  // An exact version, as debug symbols fit just the build they were made with.
  EXPECT_EQ(debug["Depends"], "sorazumi (= " SORAZUMI_VERSION ")");
}

TEST_F(PackageTest, TwoBuildsInDifferentFoldersGiveTheSameBytes) {
  for (const fs::path& built : {deb(), dbgsym()}) {
    SCOPED_TRACE(built.filename().string());
    const std::string bytes = ReadBytes(built);
    EXPECT_EQ(bytes, ReadBytes(second() / built.filename()));
    // The folder that holds the source tree, so a path to anything inside the tree would be found
    // by this beginning too.
    EXPECT_EQ(bytes.find(first().string()), std::string::npos) << "the build's folder inside";
  }
  // Compressed members hide paths from the comparison above: look at the files themselves.
  TempDir debug("sorazumi-dbgsym");
  Output({"dpkg-deb", "-x", dbgsym().string(), debug.path().string()});
  for (const fs::path& root : {unpacked(), debug.path()})
    for (const auto& e : fs::recursive_directory_iterator(root))
      if (e.is_regular_file() && !e.is_symlink()) {
        // Links are left out by a check of their own, because `is_regular_file` follows them: the
        // target would be read through the link as well.
        EXPECT_EQ(ReadBytes(e.path()).find(first().string()), std::string::npos) << e.path();
      }
}

TEST_F(PackageTest, DependsOnTheProgramsLibrariesAndTheDefaultFacesFonts) {
  auto fields = ControlFields(Output({"dpkg-deb", "-I", deb().string(), "control"}));
  std::set<std::string> names;
  std::stringstream in(fields["Depends"]);
  for (std::string item; std::getline(in, item, ',');) {
    const auto start = item.find_first_not_of(' ');
    // Cut at the blank or bracket before a version. For " libcairo2 (>= 1.2)" the start is 1 and
    // the end 10, which gives the 9 letters of "libcairo2". Without a version the end is npos, and
    // `substr` stops at the end of the item. Of alternatives such as "a | b" the first is kept.
    names.insert(item.substr(start, item.find_first_of(" (", start) - start));
  }
  // dpkg-shlibdeps names each library's package; a few that the program links directly.
  for (const char* name : {"fonts-ipafont-mincho", "fonts-ipafont-gothic", "libc6", "libgtk-3-0",
                           "libharfbuzz0b", "libfontconfig1", "libcairo2", "libx11-6"})
    EXPECT_EQ(names.count(name), 1u) << name << " in " << fields["Depends"];
  // A bare `libc6` would let the package be installed beside a C library older than the one its
  // program needs.
  EXPECT_TRUE(std::regex_search(fields["Depends"], std::regex(R"(libc6 \(>= [0-9.]+\))")))
      << fields["Depends"];
}

TEST_F(PackageTest, HoldsTheProgramFolderTheLinksAndTheDataFilesOwnedByRoot) {
  const auto members = Members(Output({"dpkg-deb", "-c", deb().string()}));
  struct Want {
    const char* path;
    char type;
    const char* mode;
    const char* link_target;
  };
  // Checked both ways: what is listed here must be in the package just so, and a file or link of
  // the package that is not listed here fails below. A newly shipped file therefore needs a row.
  // The link targets are relative, so they also work in the unpacked copy, where
  // ItsFilesAreTheBuildsAndItsLinksReachTheProgram follows them.
  const Want wants[] = {
      {"/usr/lib/sorazumi/sorazumi", '-', "rwxr-xr-x", ""},
      {"/usr/lib/sorazumi/Sorazumi", '-', "rw-r--r--", ""},
      {"/usr/bin/sorazumi", 'l', "rwxrwxrwx", "../lib/sorazumi/sorazumi"},
      {"/usr/libexec/xscreensaver/sorazumi", 'l', "rwxrwxrwx", "../../lib/sorazumi/sorazumi"},
      {"/usr/share/applications/sorazumi.desktop", '-', "rw-r--r--", ""},
      {"/usr/share/applications/screensavers/sorazumi.desktop", '-', "rw-r--r--", ""},
      {"/usr/share/xscreensaver/config/sorazumi.xml", '-', "rw-r--r--", ""},
      {"/usr/share/man/man1/sorazumi.1.gz", '-', "rw-r--r--", ""},
      {"/usr/share/doc/sorazumi/copyright", '-', "rw-r--r--", ""},
      {"/usr/share/doc/sorazumi/changelog.gz", '-', "rw-r--r--", ""},
      {"/usr/share/lintian/overrides/sorazumi", '-', "rw-r--r--", ""},
      {"/usr/share/metainfo/invalid.sorazumi.sorazumi.metainfo.xml", '-', "rw-r--r--", ""},
  };
  for (const Want& w : wants) {
    SCOPED_TRACE(w.path);
    const auto it = members.find(w.path);
    // Fatal, as the lines below read through `it`.
    ASSERT_NE(it, members.end());
    EXPECT_EQ(it->second.type, w.type);
    EXPECT_EQ(it->second.mode, w.mode);
    EXPECT_EQ(it->second.link_target, w.link_target);
  }
  std::set<std::string> wanted;
  for (const Want& w : wants) wanted.insert(w.path);
  for (const auto& [path, m] : members) {
    EXPECT_EQ(m.owner, "root/root") << path;
    // Folders need no row in the table; for them the owner and the mode are enough.
    if (m.type == 'd') {
      EXPECT_EQ(m.mode, "rwxr-xr-x") << path;
    } else {
      EXPECT_EQ(wanted.count(path), 1u) << "a file nobody asked for: " << path;
    }
  }
}

TEST_F(PackageTest, RunsNoScriptsSoThatItsRemovalTakesOnlyItsOwnFiles) {
  // The control archive's members: anything beside these would run at install or removal.
  const std::string info = Output({"dpkg-deb", "-I", deb().string()});
  std::set<std::string> members;
  // Matches the lines that describe a member, where a star marks an executable one: " 612 bytes, 9
  // lines * postinst #!/bin/sh" gives "postinst". The summary and the control fields that dpkg-deb
  // prints around them do not begin with a number of bytes and fall through.
  static const std::regex kMember(R"(^ +\d+ bytes, +\d+ lines +\*? *(\S+) *.*$)");
  std::stringstream in(info);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_match(line, m, kMember)) members.insert(m[1]);
  }
  // Being an equality, this rejects more than scripts: a `triggers` or `conffiles` member would
  // fail it as well.
  EXPECT_EQ(members, (std::set<std::string>{"control", "md5sums"})) << info;
}

TEST_F(PackageTest, ItsFilesAreTheBuildsAndItsLinksReachTheProgram) {
  const fs::path usr = unpacked() / "usr";
  const fs::path program = usr / "lib" / "sorazumi" / "sorazumi";
  // Both sides are resolved, because the temporary folder may itself be reached through a link,
  // and then a resolved path would differ from an unresolved one.
  for (const fs::path& link : {usr / "bin" / "sorazumi", usr / "libexec/xscreensaver/sorazumi"})
    EXPECT_EQ(fs::canonical(link), fs::canonical(program)) << link;
  EXPECT_EQ(ReadBytes(usr / "lib" / "sorazumi" / "Sorazumi"),
            ReadBytes(TestedBuildDir() / "Sorazumi"));
  // The file changes its name on the way into the package, where its folder tells it apart from
  // the settings dialog's entry of the same name.
  EXPECT_EQ(ReadBytes(usr / "share" / "applications" / "screensavers" / "sorazumi.desktop"),
            ReadBytes(fs::path(SORAZUMI_SOURCE_DIR) / "data" / "sorazumi-screensaver.desktop"));

  // The manual page: dated by nothing but its text, and a page of the project's version.
  const std::string man = ReadBytes(usr / "share" / "man" / "man1" / "sorazumi.1.gz");
  // A gzip header is 10 bytes long; a shorter file could not hold the time read next.
  ASSERT_GE(man.size(), 10u);
  // Bytes 4 to 7 of the header are the time of the original file, and four zeros mean that none is
  // stored. A time here would also make two builds differ.
  EXPECT_EQ(man.substr(4, 4), std::string(4, '\0')) << "a time inside the gzip header";
  const std::string page = Output({"gzip", "-dc", (usr / "share/man/man1/sorazumi.1.gz").string()});
  // `rfind` with position 0 can match at the very start alone, so this asks what the page begins
  // with.
  EXPECT_EQ(page.rfind(".TH SORAZUMI 1 ", 0), 0u) << page.substr(0, 80);
  EXPECT_TRUE(Contains(page, "\"sorazumi " SORAZUMI_VERSION "\"")) << page.substr(0, 80);
  for (const char* section : {".SH OPTIONS", ".SS Host switches", ".SH FILES", ".SH EXIT STATUS"})
    EXPECT_TRUE(Contains(page, section)) << section;
}

TEST_F(PackageTest, TheXScreenSaverEntryNamesTheSaverAndItsHostSwitch) {
  const fs::path entry = unpacked() / "usr/share/xscreensaver/config/sorazumi.xml";
  // xscreensaver-settings passes over an entry that is not well-formed XML.
  const std::string read = Output(
      {"python3", "-c",
       "import sys, xml.dom.minidom as m\n"
       "s = m.parse(sys.argv[1]).documentElement\n"
       "print(s.tagName, s.getAttribute('name'), s.getAttribute('_label'), sep='|')\n"
       "print(*[c.getAttribute('arg') for c in s.getElementsByTagName('command')], sep='|')\n"
       "print(len(s.getElementsByTagName('_description')[0].firstChild.data.strip()) > 0)\n",
       entry.string()});
  // One argument on the second line means exactly one `command` element: another would add a '|'
  // and its own argument. The last line stands for a description that is more than blanks.
  EXPECT_EQ(read, "screensaver|sorazumi|Sorazumi\n-root\nTrue\n");
}

TEST_F(PackageTest, InstalledSizeIsWhatItsFilesTake) {
  // As dpkg-gencontrol counts: each file or link its size in KiB rounded up,
  // each folder 1, and 1 for the control folder it is filling meanwhile.
  long kib = 1 + 1;  // the root folder and the control folder
  // The iterator does not visit the folder it starts from, which is why the count begins with that
  // one included. Links are asked about first, since `is_regular_file` would follow them and count
  // the target's size.
  for (const auto& e : fs::recursive_directory_iterator(unpacked())) {
    if (e.is_symlink()) {
      // A link's size is the length of its target: the 24 characters of "../lib/sorazumi/sorazumi"
      // round up to 1 KiB.
      kib += static_cast<long>(std::ceil(fs::read_symlink(e.path()).string().size() / 1024.0));
    } else if (e.is_regular_file()) {
      // 1024 bytes count as 1, 1025 as 2, and an empty file as nothing.
      kib += static_cast<long>(std::ceil(fs::file_size(e.path()) / 1024.0));
    } else {
      kib += 1;
    }
  }
  auto fields = ControlFields(Output({"dpkg-deb", "-I", deb().string(), "control"}));
  EXPECT_EQ(fields["Installed-Size"], std::to_string(kib));
}

// Each override of a lintian-overrides file, and whether a comment above it
// gives its reason.
std::vector<std::pair<std::string, bool>> Overrides(const fs::path& file) {
  std::vector<std::pair<std::string, bool>> overrides;
  std::ifstream in(file);
  // Whether a comment has come since the last override. Blank lines leave it as it is, and an
  // override uses it up: of two overrides under one comment, the second counts as having no
  // reason.
  bool reason = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("#", 0) == 0) {
      reason = true;
    } else if (!line.empty()) {
      overrides.emplace_back(line, reason);
      reason = false;
    }
  }
  return overrides;
}

TEST_F(PackageTest, LintianShowsNoTagBeyondItsOverridesAndEachOverrideSaysWhy) {
  const auto done = RunCommand({"lintian", "--pedantic", "--display-info", "--display-experimental",
                                deb().string(), dbgsym().string()},
                               CurrentEnvironment(), seconds(600));
  EXPECT_TRUE(done.status.success()) << done.output;
  std::stringstream in(done.output);
  // Tags are "X: package: tag ..."; an override lintian no longer needs shows as one too.
  static const std::regex kTag(R"(^[EWIPXCO]: \S+: .*)");
  // The exit status alone is not enough, as lintian can succeed and still print tags. Its notes
  // begin with "N:", a letter that is not in the pattern, and so they may appear.
  for (std::string line; std::getline(in, line);)
    EXPECT_FALSE(std::regex_match(line, kTag)) << line;

  for (const char* name : {"sorazumi.lintian-overrides", "sorazumi-dbgsym.lintian-overrides"}) {
    // Read from the tree that was built, so these are the overrides the packages were made with.
    const auto overrides = Overrides(first() / "sorazumi" / "debian" / name);
    // A file that is missing or holds no override reads as an empty list, and the loop below would
    // then pass without checking anything.
    EXPECT_FALSE(overrides.empty()) << name;
    for (const auto& [line, reason] : overrides) EXPECT_TRUE(reason) << name << ": " << line;
  }
}

TEST_F(PackageTest, TheProgramIsHardenedAndEveryBuildLineTookTheFlags) {
  // Debian 12's C library start files carry no control-flow marks, so no
  // program linked here has them: that check is left out.
  const auto hardening = RunCommand(
      {"hardening-check", "--nocfprotection", (unpacked() / "usr/lib/sorazumi/sorazumi").string()},
      CurrentEnvironment(), seconds(60));
  EXPECT_TRUE(hardening.status.success()) << hardening.output;
  // Looked for as parts of the output, because hardening-check may add a remark after the "yes".
  for (const char* check : {"Position Independent Executable: yes", "Stack protected: yes",
                            "Fortify Source functions: yes", "Immediate binding: yes"})
    EXPECT_TRUE(Contains(hardening.output, check)) << hardening.output;

  const fs::path log = out_->path() / "build.log";
  // blhc reads a log from a file, while the build's output was kept in memory.
  testing_support::WriteBytes(log, build_log_);
  const auto lines =
      RunCommand({"blhc", "--bindnow", log.string()}, CurrentEnvironment(), seconds(60));
  EXPECT_TRUE(lines.status.success()) << lines.output;
  EXPECT_EQ(lines.output, "");
  // A log of compile lines blhc found nothing to say about, not an empty one.
  EXPECT_TRUE(Contains(build_log_, "-D_FORTIFY_SOURCE=2")) << build_log_.substr(0, 2000);
}

// The desktop entries' ids that a menu file shows, as the desktop's own menu
// library reads it, with the package's entries before the machine's.
std::string MenuEntries(const char* library, const char* menu, const char* desktop,
                        const fs::path& share) {
  // The scripts do the same through two libraries: walk the menu with its submenus and print one
  // desktop file id per line. Garcon has to be told which desktop it acts for, and its script
  // leaves out the entries that are hidden or meant for other desktops. Any `library` other than
  // "Garcon" gets the MATE script.
  const std::string read =
      std::string(library) == "Garcon"
          ? "import gi, sys\n"
            "gi.require_version('Garcon', '1.0')\n"
            "from gi.repository import Garcon\n"
            "Garcon.set_environment_xdg(Garcon.ENVIRONMENT_XFCE)\n"
            "menu = Garcon.Menu.new_for_path(sys.argv[1])\n"
            "if not menu.load(None): sys.exit('cannot load')\n"
            "def walk(m):\n"
            "  for item in m.get_elements():\n"
            "    if isinstance(item, Garcon.Menu): walk(item)\n"
            "    elif (isinstance(item, Garcon.MenuItem) and item.get_show_in_environment()\n"
            "          and not item.get_no_display()): print(item.get_desktop_id())\n"
            "walk(menu)\n"
          : "import gi, sys\n"
            "gi.require_version('MateMenu', '2.0')\n"
            "from gi.repository import MateMenu\n"
            "tree = MateMenu.Tree.new(sys.argv[1], MateMenu.TreeFlags.NONE)\n"
            "tree.load_sync()\n"
            "def walk(d):\n"
            "  it = d.iter()\n"
            "  while True:\n"
            "    t = it.next()\n"
            "    if t == MateMenu.TreeItemType.INVALID: break\n"
            "    if t == MateMenu.TreeItemType.DIRECTORY: walk(it.get_directory())\n"
            "    elif t == MateMenu.TreeItemType.ENTRY: "
            "print(it.get_entry().get_desktop_file_id())\n"
            "walk(tree.get_root_directory())\n";
  // The system's Python, which has the libraries' bindings; the entries'
  // TryExec programs found on PATH, the package's among them.
  const char* path = std::getenv("PATH");
  // `share` is the unpacked usr/share, so the folder beside it is the package's usr/bin. Without
  // it on PATH, an entry whose TryExec names the program would be left out on a machine that lacks
  // it. The two home folders point at a name under `share` that the package does not ship, to keep
  // the entries and menus of whoever runs the test out of the result.
  return Output(
      {"/usr/bin/python3", "-c", read, menu},
      {{"PATH", (share.parent_path() / "bin").string() + ":" + (path ? path : "/usr/bin")},
       {"XDG_DATA_DIRS", share.string() + ":/usr/share"},
       {"XDG_CONFIG_DIRS", "/etc/xdg"},
       {"XDG_DATA_HOME", (share / "no-home").string()},
       {"XDG_CONFIG_HOME", (share / "no-home").string()},
       {"XDG_CURRENT_DESKTOP", desktop}});
}

// Whole lines are compared, since "sorazumi.desktop" is also the end of
// "screensavers-sorazumi.desktop": a search for a part would find the one entry where just the
// other is listed.
bool HasLine(const std::string& text, const std::string& line) {
  std::stringstream in(text);
  for (std::string l; std::getline(in, l);)
    if (l == line) return true;
  return false;
}

TEST_F(PackageTest, NoDesktopsMenuOffersTheHostsEntryAndMateScreensaverListsIt) {
  const fs::path share = unpacked() / "usr" / "share";
  struct Case {
    const char* library;
    const char* menu;
    const char* desktop;
    bool host_entry;  // screensavers/sorazumi.desktop
    bool settings_entry;
  };
  const Case cases[] = {
      // The desktops' application menus: the settings dialog, and never the
      // saver over the root window, which no key ends.
      {"Garcon", "/etc/xdg/menus/xfce-applications.menu", "XFCE", false, true},
      {"MateMenu", "mate-applications.menu", "MATE", false, false},
      {"MateMenu", "mate-settings.menu", "MATE", false, true},
      // mate-screensaver's themes are the entries of this menu.
      {"MateMenu", "mate-screensavers.menu", "MATE", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.menu) + " in " + c.desktop);
    const std::string entries = MenuEntries(c.library, c.menu, c.desktop, share);
    // The id of an entry in a subfolder of `applications` has the slash replaced by a dash, so
    // screensavers/sorazumi.desktop goes by this name.
    EXPECT_EQ(HasLine(entries, "screensavers-sorazumi.desktop"), c.host_entry) << entries;
    EXPECT_EQ(HasLine(entries, "sorazumi.desktop"), c.settings_entry) << entries;
  }
}

// Runs of blanks and line ends as one space: man justifies and breaks lines.
std::string Words(const std::string& text) {
  std::string words;
  for (char c : text) {
    // Going byte by byte is fine for UTF-8: the bytes of a Japanese character are all above 127
    // and never equal a blank or a line end.
    const bool blank = c == ' ' || c == '\n';
    if (!blank) {
      // "  a  \n b" comes out as "a b": blanks at the start are dropped, and further ones in a run
      // add nothing once a space stands at the end.
      words += c;
    } else if (!words.empty() && words.back() != ' ') {
      words += ' ';
    }
  }
  return words;
}

bool HaveLocale(const std::string& name) {
  std::string wanted = name;
  // locale -a writes "utf8" for "UTF-8".
  if (const auto dot = wanted.find(".UTF-8"); dot != std::string::npos)
    wanted.replace(dot, 6, ".utf8");
  // "ja_JP.UTF-8" is looked up as "ja_JP.utf8". The C locale is part of the C library itself and
  // needs no lookup.
  return name == "C" || HasLine(Output({"locale", "-a"}), wanted);
}

TEST_F(PackageTest, TheManualPageReadsInEveryLocaleWithoutAWarning) {
  const fs::path page = unpacked() / "usr/share/man/man1/sorazumi.1.gz";
  struct Case {
    const char* locale;
    std::vector<std::string> shown;
    bool japanese;
  };
  const Case cases[] = {
      // A plain C locale: the readings alone, and not one name dropped.
      {"C",
       {"settings dialog \"settei\".", "press \"tsuika\": it takes", "\"kaigyou tsuika (->)\" puts",
        "press \"sakujo\" to delete",
        "the saver says \"deeta fairu ga arimasen\" (\"there is no data "
        "file\") and ends."},
       false},
      {"C.UTF-8",
       {"settings dialog 「設定」 (settei).", "press 「追加」 (tsuika): it takes",
        "「改行追加（→）」 (kaigyou tsuika) puts an arrow (→)", "press 「削除」 (sakujo) to delete",
        "the saver says 「データファイルがありません」 (deeta fairu ga arimasen,"},
       true},
      {"ja_JP.UTF-8",
       {"settings dialog 「設定」 (settei).", "「設定」 (settei) at the bottom"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    // A program that is given a locale the machine lacks falls back to C, and the page would then
    // be judged in the wrong form. Failing here names the real cause.
    ASSERT_TRUE(HaveLocale(c.locale)) << "no locale " << c.locale << ": run scripts/setup.sh";
    // LC_ALL outranks the other locale variables the caller may have set. The fixed width and the
    // plain pager make the output independent of the terminal.
    const std::map<std::string, std::string> env{
        {"LANG", c.locale}, {"LC_ALL", c.locale}, {"MANWIDTH", "80"}, {"MANPAGER", "cat"}};
    // troff's warnings alone, and with every kind of warning on.
    for (const char* warnings : {"--warnings=mac", "--warnings=all"}) {
      // The order of the redirections matters: errors are first sent to where the output goes,
      // which is captured, and then the page itself is thrown away. The other way round, the
      // warnings would be thrown away too.
      EXPECT_EQ(Output({"sh", "-c", "man \"$1\" -l \"$2\" 2>&1 >/dev/null", "sh", warnings,
                        page.string()},
                       env),
                "")
          << warnings;
    }
    // An expected phrase may be broken across two lines or stretched by justification, so it is
    // compared with the blanks evened out.
    const std::string text = Words(Output({"man", "-l", page.string()}, env));
    for (const std::string& shown : c.shown)
      EXPECT_TRUE(Contains(text, shown)) << shown << "\n" << text;
    // The opening bracket stands for all the Japanese text: present in the UTF-8 locales, absent
    // in plain C, where the readings take its place.
    EXPECT_EQ(Contains(text, "「"), c.japanese) << text;
  }
}

TEST_F(PackageTest, TheAppStreamMetadataNamesTheProgramAndPassesTheValidator) {
  const fs::path metainfo =
      unpacked() / "usr/share/metainfo/invalid.sorazumi.sorazumi.metainfo.xml";
  const auto done = RunCommand({"appstreamcli", "validate", "--no-net", metainfo.string()},
                               CurrentEnvironment(), seconds(60));
  // The status is one half of the check; the lines of the output are also searched for errors and
  // warnings.
  EXPECT_TRUE(done.status.success()) << done.output;
  std::stringstream in(done.output);
  for (std::string line; std::getline(in, line);)
    EXPECT_FALSE(line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) << line;

  // What software centres show: both languages, the licence, and the entry it launches.
  const std::string read = Output(
      {"python3", "-c",
       "import sys, xml.dom.minidom as m\n"
       "c = m.parse(sys.argv[1]).documentElement\n"
       "def texts(tag):\n"
       "  return sorted((e.getAttribute('xml:lang') or '-') + '=' + e.firstChild.data.strip()\n"
       "                for e in c.getElementsByTagName(tag) if e.parentNode == c)\n"
       "print(*texts('name'), sep='|')\n"
       "print(*[e.getAttribute('xml:lang') or '-' for e in\n"
       "        c.getElementsByTagName('description')[0].getElementsByTagName('p')], sep='|')\n"
       "print(*texts('project_license'), *texts('metadata_license'), sep='|')\n"
       "print(*texts('launchable'), sep='|')\n"
       "print(len([e for e in c.getElementsByTagName('url')]))\n"
       "print(c.getElementsByTagName('release')[0].getAttribute('version'))\n",
       metainfo.string()});
  // No web address, and the newest release is the package's.
  EXPECT_EQ(
      read,
      "-=Sorazumi|ja=そらずみ\n-|ja|-|ja\n-=MIT|-=MIT\n-=sorazumi.desktop\n0\n" SORAZUMI_VERSION
      "\n");
  // The metadata merely names the entry to launch; this makes sure that the package ships it.
  EXPECT_TRUE(fs::is_regular_file(unpacked() / "usr/share/applications/sorazumi.desktop"));
  const std::string summaries = Output(
      {"python3", "-c",
       "import sys, xml.dom.minidom as m\n"
       "c = m.parse(sys.argv[1]).documentElement\n"
       "for e in c.getElementsByTagName('summary'): print(e.getAttribute('xml:lang') or '-', "
       "e.firstChild.data)\n",
       metainfo.string()});
  // A summary without a language prints as "-", so both the default one and the Japanese one must
  // be there.
  EXPECT_TRUE(Contains(summaries, "- ") && Contains(summaries, "ja ")) << summaries;
}

// In the dialog `dialog` opened: a saying typed, added, and the list saved.
::testing::AssertionResult AddAndSave(Program& dialog, const std::string& saying,
                                      XObserver& observer, XInput& input) {
  const auto window = observer.wait_viewable("設定", kDeadline);
  if (!window) return ::testing::AssertionFailure() << "no dialog: " << dialog.output();
  const Rect client = observer.geometry(*window);
  // The points are in twips from the corner of the dialog's client area. At 96 dots per inch a
  // pixel is 15 twips (1440 / 96), so 1500 twips lie 100 pixels in.
  const auto click = [&](Twips at) { input.click(client.x + at.x / 15, client.y + at.y / 15); };
  // The list as it looks on the screen, read anew at each call. The pixels are compared because
  // the test sees the dialog from outside and cannot ask for its entries.
  const auto list = [&] {
    return observer
        .screenshot({client.x + kListTwips.x / 15, client.y + kListTwips.y / 15,
                     kListTwips.width / 15, kListTwips.height / 15})
        .pixels;
  };
  click(kTextBox);
  input.type(saying);
  // Taken after the typing and before the click, so that a change seen afterwards comes from
  // adding the saying.
  const auto before = list();
  click(kAddButton);
  // Waiting here keeps the save click from overtaking the adding.
  if (!WaitUntil([&] { return list() != before; }, kDeadline, std::chrono::milliseconds(100)))
    return ::testing::AssertionFailure() << "the saying is not in the list: " << dialog.output();
  click(kSaveButton);
  // The dialog ends after saving, so once it has exited the caller can read the finished list. No
  // status within the deadline means that it is still open.
  const auto status = dialog.wait_exit(kDeadline);
  if (!status || !status->success())
    return ::testing::AssertionFailure() << (status ? status->describe() : "still open") << "\n"
                                         << dialog.output();
  return ::testing::AssertionSuccess();
}

std::vector<std::string> EntriesOf(const fs::path& list) {
  return store::ReadWordList(list).entries;
}

TEST_F(PackageTest,
       InstalledForEveryUserRootAndAUserSaveListsOfTheirOwnAndDpkgFindsItsFilesIntact) {
  // Checked before PrivateSystem is made, so without root nothing is set up at all.
  if (::geteuid() != 0) GTEST_SKIP() << "installing a package, even in a private /usr, needs root";
  PrivateSystem system;
  system.dpkg({"--install", deb().string()});
  const fs::path sample = "/usr/lib/sorazumi/Sorazumi";
  // Read before any dialog runs, to compare with after both users have saved.
  const std::string sample_bytes = ReadBytes(sample);
  // `--verify` prints a line for each file that differs from the package's checksums, so no output
  // means all are intact. Fatal here, as the later checks mean nothing if the fresh installation
  // already differs.
  ASSERT_EQ(system.dpkg({"--verify", "sorazumi"}), "");

  XServer server({.width = 1024, .height = 768});
  XObserver observer(server.display_name());
  XInput input(observer.connection());
  // Root, who may write the program's folder, with a home of their own.
  ProgramEnvironment root;
  const fs::path roots_list = root.home() / ".local/share/ZUV/Sorazumi";
  {
    // Started directly and not through MachineUser, which would switch to another uid when the
    // caller is root. The block ends this dialog before the next one opens under the same title.
    Program dialog(
        "/usr/bin/sorazumi", {"/c"}, root.home(),
        root.variables(server, {{"NO_AT_BRIDGE", "1"}, {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}}));
    ASSERT_TRUE(AddAndSave(dialog, "雨垂れ石を穿つ", observer, input));
  }
  // The uid of `nobody` on Debian. MachineUser takes it on because the test runs as root here, and
  // start() then goes through setpriv.
  const MachineUser user(65534);
  {
    auto dialog = user.start("/usr/bin/sorazumi", {"/c"}, server);
    ASSERT_TRUE(AddAndSave(*dialog, "塵も積もれば山となる", observer, input));
  }

  EXPECT_EQ(system.dpkg({"--verify", "sorazumi"}), "");
  // The saving by root matters most here: file permissions would not have kept root from writing
  // to the shared sample.
  EXPECT_EQ(ReadBytes(sample), sample_bytes);
  const auto sample_entries = EntriesOf(sample);
  // What a user's list should hold: the sample's entries and the one saying they added. Vectors
  // keep duplicates, so a saying saved twice would fail, and so would root's saying in the user's
  // list or the reverse.
  const auto with = [&](const std::string& saying) {
    auto entries = sample_entries;
    entries.push_back(saying);
    std::sort(entries.begin(), entries.end());
    return entries;
  };
  // Order is not what is tested, so both sides are sorted before they are compared.
  const auto sorted = [](std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  EXPECT_EQ(sorted(EntriesOf(roots_list)), with("雨垂れ石を穿つ"));
  EXPECT_EQ(sorted(EntriesOf(user.word_list())), with("塵も積もれば山となる"));

  // A reinstall puts the package's files back and takes nothing of the users'.
  system.dpkg({"--install", deb().string()});
  // Intact after the reinstall as well, and the two lists below must be just as they were.
  EXPECT_EQ(system.dpkg({"--verify", "sorazumi"}), "");
  EXPECT_EQ(sorted(EntriesOf(roots_list)), with("雨垂れ石を穿つ"));
  EXPECT_EQ(sorted(EntriesOf(user.word_list())), with("塵も積もれば山となる"));

  system.dpkg({"--remove", "sorazumi"});
  // dpkg removes a folder only when it is empty, so a file that the program had left beside its
  // own would keep this one in place.
  EXPECT_FALSE(fs::exists("/usr/lib/sorazumi"));
  EXPECT_FALSE(fs::exists("/usr/bin/sorazumi"));
  EXPECT_EQ(sorted(EntriesOf(roots_list)), with("雨垂れ石を穿つ"));
  EXPECT_EQ(sorted(EntriesOf(user.word_list())), with("塵も積もれば山となる"));
}

}  // namespace
}  // namespace e2e
