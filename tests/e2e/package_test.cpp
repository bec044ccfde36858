// The Debian package `cpack -G DEB` makes of the build, looked at as dpkg and
// lintian see it: its control fields, its files and links, and its tags.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/harness/harness_error.h"
#include "e2e/harness/temp_dir.h"
#include "finished_command.h"
#include "installed_prefix.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using testing_support::ReadBytes;

// Output of a command that must succeed.
std::string Output(const std::vector<std::string>& argv) {
  // Both output streams and the exit status come back in `done`; 600 seconds is ten minutes, room
  // for cpack, the slowest caller.
  const auto done = RunCommand(argv, CurrentEnvironment(), seconds(600));
  // Throwing, not expecting, lets the helper return a plain string inside larger expressions. The
  // exception ends the calling test, and its text carries the command's own output.
  if (!done.status.success())
    throw HarnessError(argv.front() + " ended with " + done.status.describe() + ":\n" +
                       done.output);
  return done.output;
}

// The fields of a control file; continuation lines joined with line breaks.
std::map<std::string, std::string> ControlFields(const std::string& text) {
  std::map<std::string, std::string> fields;
  std::string last;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    // A leading space marks a continuation line, which goes to the field last seen: "Description:
    // a" followed by " b" gives "a\nb". Before any field has been seen there is nothing to
    // continue, so such a line is tried as a field instead.
    if (line.front() == ' ' && !last.empty()) {
      fields[last] += "\n" + line.substr(1);
    } else if (const auto colon = line.find(':'); colon != std::string::npos) {
      // The first colon splits the line, so a value may hold colons itself. In "Package: sorazumi"
      // the colon is at 7 and the value starts at 9, past the space.
      last = line.substr(0, colon);
      fields[last] = line.substr(line.find_first_not_of(' ', colon + 1));
    }
  }
  return fields;
}

// One line of `dpkg-deb -c`.
struct Member {
  // Type and mode are the listing's first column taken apart: "drwxr-xr-x" gives 'd' and
  // "rwxr-xr-x".
  char type = '?';  // d, -, l
  std::string mode;
  std::string owner;
  std::string link_target;
};

// Keys the listing by installed path, without the leading dot and a folder's closing slash:
// "./usr/" becomes "/usr", and the root "./" becomes "/".
std::map<std::string, Member> Members(const std::string& listing) {
  // drwxr-xr-x root/root 0 2026-01-01 00:00 ./usr/ [-> target]
  static const std::regex kLine(R"(^(\S)(\S{9}) (\S+) +\d+ \S+ \S+ \.(/\S*?)/?(?: -> (\S+))?$)");
  // In the pattern the path is matched lazily, so a closing slash falls to the optional part
  // behind it and stays out of the key.
  std::map<std::string, Member> members;
  std::stringstream in(listing);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    // A line the pattern does not cover, such as a path with a space, stops the test; skipped
    // silently, it would escape the check for unwanted files.
    if (!std::regex_match(line, m, kLine)) throw HarnessError("unreadable listing line: " + line);
    // Group 5 is unmatched for anything but a link and then converts to an empty string, the value
    // the table of wanted files expects.
    members[m[4]] = {m[1].str()[0], m[2], m[3], m[5]};
  }
  return members;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// One package for every test: building it is the costly part.
class PackageTest : public ::testing::Test {
 protected:
  // Runs once before the first test. The results are static because googletest makes a new fixture
  // object for each test.
  static void SetUpTestSuite() {
    out_ = std::make_unique<TempDir>("sorazumi-package");
    const fs::path config = TestedBuildDir() / "CPackConfig.cmake";
    // With -B the package goes to the temporary folder, so an older .deb in the build folder
    // cannot be mistaken for this one.
    cpack_output_ = Output({SORAZUMI_CPACK_COMMAND, "-G", "DEB", "--config", config.string(), "-B",
                            out_->path().string()});
    // Reads the top level only; folders that cpack leaves beside the package are not searched.
    for (const auto& e : fs::directory_iterator(out_->path()))
      if (e.path().extension() == ".deb") debs_.push_back(e.path());
  }
  static void TearDownTestSuite() { out_.reset(); }

  // A fatal failure here makes googletest skip the test body, so deb() can take front() of a list
  // known to hold one path.
  void SetUp() override { ASSERT_EQ(debs_.size(), 1u) << cpack_output_; }
  static const fs::path& deb() { return debs_.front(); }

  static inline std::unique_ptr<TempDir> out_;
  static inline std::string cpack_output_;
  static inline std::vector<fs::path> debs_;
};

TEST_F(PackageTest, IsTheSorazumiPackageOfTheProjectsVersion) {
  // The command's answer ends with a line break, which is cut off below: "amd64\n" becomes
  // "amd64".
  const std::string arch = Output({"dpkg", "--print-architecture"});
  EXPECT_EQ(deb().filename().string(),
            "sorazumi_" SORAZUMI_VERSION "_" + arch.substr(0, arch.find('\n')) + ".deb");

  // Not const, because the lookups use operator[]: an absent field reads as an empty string and
  // fails its expectation without throwing.
  auto fields = ControlFields(Output({"dpkg-deb", "-I", deb().string(), "control"}));
  EXPECT_EQ(fields["Package"], "sorazumi");
  EXPECT_EQ(fields["Version"], SORAZUMI_VERSION);
  EXPECT_EQ(fields["Section"], "x11");
  EXPECT_EQ(fields["Priority"], "optional");
  // The whole field must be a name, a space and one address in angle brackets, with no second
  // address after it.
  EXPECT_TRUE(std::regex_match(fields["Maintainer"], std::regex(R"([^<>]+ <[^<>@ ]+@[^<>@ ]+>)")))
      << fields["Maintainer"];
  // The first line is the package's short description and must itself say what the program shows;
  // the other two words may stand anywhere in the text.
  const std::string& description = fields["Description"];
  EXPECT_TRUE(Contains(description.substr(0, description.find('\n')), "vertical Japanese"))
      << description;
  EXPECT_TRUE(Contains(description, "xfce4-screensaver")) << description;
  EXPECT_TRUE(Contains(description, "縦書き")) << description;
}

TEST_F(PackageTest, DependsOnTheProgramsLibrariesAndTheDefaultFacesFonts) {
  auto fields = ControlFields(Output({"dpkg-deb", "-I", deb().string(), "control"}));
  std::set<std::string> names;
  // Splits at commas and cuts each item at its first space or parenthesis. For " libgtk-3-0 (>=
  // 3.0)" start is 1 and the cut is at 11, which leaves "libgtk-3-0". An item without a version is
  // taken to its end.
  std::stringstream in(fields["Depends"]);
  for (std::string item; std::getline(in, item, ',');) {
    const auto start = item.find_first_not_of(' ');
    names.insert(item.substr(start, item.find_first_of(" (", start) - start));
  }
  // dpkg-shlibdeps names each library's package; a few that the program links directly.
  for (const char* name : {"fonts-ipafont-mincho", "fonts-ipafont-gothic", "libc6", "libgtk-3-0",
                           "libharfbuzz0b", "libfontconfig1", "libcairo2", "libx11-6"})
    EXPECT_EQ(names.count(name), 1u) << name << " in " << fields["Depends"];
  // The name alone is not enough for libc6: a lower bound on its version must follow, as in "libc6
  // (>= 2.34)".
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
  // The full list of what is not a folder, compared in both directions below: a new installed file
  // needs a row here. The two names in /usr/lib/sorazumi differ by case alone, the first being
  // executable. Link targets are relative to the link's own folder.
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
  };
  for (const Want& w : wants) {
    SCOPED_TRACE(w.path);
    const auto it = members.find(w.path);
    // Has to be fatal, since the next lines read through the iterator. It ends the test at the
    // first missing path, which SCOPED_TRACE names.
    ASSERT_NE(it, members.end());
    EXPECT_EQ(it->second.type, w.type);
    EXPECT_EQ(it->second.mode, w.mode);
    EXPECT_EQ(it->second.link_target, w.link_target);
  }
  // The other direction: whatever the package holds beyond the table fails, while folders need
  // only the right owner and mode.
  std::set<std::string> wanted;
  for (const Want& w : wants) wanted.insert(w.path);
  for (const auto& [path, m] : members) {
    EXPECT_EQ(m.owner, "root/root") << path;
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
  // Matches lines such as " 912 bytes, 14 lines * postinst #!/bin/sh", where the star marks an
  // executable member, and captures the name. The size summary and the control fields in the same
  // output do not fit the pattern.
  static const std::regex kMember(R"(^ +\d+ bytes, +\d+ lines +\*? *(\S+) *.*$)");
  std::stringstream in(info);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_match(line, m, kMember)) members.insert(m[1]);
  }
  // Compares whole sets, so a missing md5sums fails just as an added postinst does.
  EXPECT_EQ(members, (std::set<std::string>{"control", "md5sums"})) << info;
}

TEST_F(PackageTest, ItsFilesAreTheBuildsAndItsLinksReachTheProgram) {
  TempDir root("sorazumi-unpacked");
  // Extraction alone, which installs nothing and needs no root.
  Output({"dpkg-deb", "-x", deb().string(), root.path().string()});
  const fs::path usr = root.path() / "usr";
  const fs::path program = usr / "lib" / "sorazumi" / "sorazumi";
  // Both sides are resolved because the temporary folder's own path may contain links. The targets
  // must be relative: an absolute one would lead out of the unpacked tree. A dangling link makes
  // canonical throw.
  for (const fs::path& link : {usr / "bin" / "sorazumi", usr / "libexec/xscreensaver/sorazumi"})
    EXPECT_EQ(fs::canonical(link), fs::canonical(program)) << link;
  EXPECT_EQ(ReadBytes(usr / "lib" / "sorazumi" / "Sorazumi"),
            ReadBytes(TestedBuildDir() / "Sorazumi"));
  // The file changes its name on the way: sorazumi-screensaver.desktop in the sources is
  // sorazumi.desktop in the package.
  EXPECT_EQ(ReadBytes(usr / "share" / "applications" / "screensavers" / "sorazumi.desktop"),
            ReadBytes(fs::path(SORAZUMI_SOURCE_DIR) / "data" / "sorazumi-screensaver.desktop"));

  // The manual page: dated by nothing but its text, and a page of the project's version.
  const std::string man = ReadBytes(usr / "share" / "man" / "man1" / "sorazumi.1.gz");
  // A gzip header is ten bytes long; with fewer, the slice below would be short or throw.
  ASSERT_GE(man.size(), 10u);
  // Bytes 4 to 7 of the header hold the modification time, and zero means none is given. The
  // expected string is built by count because a literal would end at its first zero byte.
  EXPECT_EQ(man.substr(4, 4), std::string(4, '\0')) << "a time inside the gzip header";
  const std::string page = Output({"gzip", "-dc", (usr / "share/man/man1/sorazumi.1.gz").string()});
  // rfind from position 0 is a test for a prefix: the title line must open the page.
  EXPECT_EQ(page.rfind(".TH SORAZUMI 1 ", 0), 0u) << page.substr(0, 80);
  EXPECT_TRUE(Contains(page, "\"sorazumi " SORAZUMI_VERSION "\"")) << page.substr(0, 80);
  for (const char* section : {".SH OPTIONS", ".SS Host switches", ".SH FILES", ".SH EXIT STATUS"})
    EXPECT_TRUE(Contains(page, section)) << section;
}

TEST_F(PackageTest, TheXScreenSaverEntryNamesTheSaverAndItsHostSwitch) {
  TempDir root("sorazumi-unpacked");
  Output({"dpkg-deb", "-x", deb().string(), root.path().string()});
  // Python prints three lines: the root element with its two names, the arguments of the command
  // elements, and whether the description has text. A parse error ends Python with a failure, and
  // Output then throws.
  const fs::path entry = root.path() / "usr/share/xscreensaver/config/sorazumi.xml";
  // xscreensaver-settings passes over an entry that is not well-formed XML.
  const std::string read = Output(
      {"python3", "-c",
       "import sys, xml.dom.minidom as m\n"
       "s = m.parse(sys.argv[1]).documentElement\n"
       "print(s.tagName, s.getAttribute('name'), s.getAttribute('_label'), sep='|')\n"
       "print(*[c.getAttribute('arg') for c in s.getElementsByTagName('command')], sep='|')\n"
       "print(len(s.getElementsByTagName('_description')[0].firstChild.data.strip()) > 0)\n",
       entry.string()});
  // A lone "-root" in the second line also means there is one command element; a second would add
  // a "|".
  EXPECT_EQ(read, "screensaver|sorazumi|Sorazumi\n-root\nTrue\n");
}

TEST_F(PackageTest, LintianFindsNoErrorAndNoWarning) {
  // Not through Output, which would throw on lintian's failing status before the tags could be
  // reported one by one. --fail-on makes warnings count in that status as errors do.
  const auto done = RunCommand({"lintian", "--fail-on", "error,warning", deb().string()},
                               CurrentEnvironment(), seconds(600));
  EXPECT_TRUE(done.status.success()) << done.output;
  std::stringstream in(done.output);
  for (std::string line; std::getline(in, line);)
    EXPECT_FALSE(line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) << line;
}

}  // namespace
}  // namespace e2e
