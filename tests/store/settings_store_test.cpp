/*
 * Exercises a settings store that keeps one key file per application in a folder under a given
 * root, using real files in a temporary directory. Tests save through the store and then check
 * either what it reads back or the raw bytes on disk; many first write raw bytes to play the part
 * of an editor or of damage. Stores, threads and forked processes share nothing but those files,
 * so the tests on lost keys depend on each save reading and rewriting the file as one step.
 * Unparsable files are expected to be moved aside, while folders, pipes and read-only files must
 * stay in place. The default root is tested apart from the fixture, through environment variables.
 */
#include "store/settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace store {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::ScopedEnv;
using testing_support::WriteBytes;

constexpr char kApp[] = "Sorazumi";

// Sorted because a directory iterator promises no order. The folder must exist, or the iterator
// throws and fails the test.
std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class SettingsStoreTest : public testing::Test {
 protected:
  // None of these helpers creates anything. A test that needs the folder beforehand makes it
  // itself, and the others show what the store does when even the root is missing.
  fs::path root() const { return temp_.path() / "config"; }
  fs::path folder() const { return root() / kApp; }
  fs::path file() const { return folder() / "settings.ini"; }

  testing_support::TempDir temp_;
};

TEST_F(SettingsStoreTest, ReadsGiveDefaultsAndCreateNothing) {
  SettingsStore store(root());
  EXPECT_EQ(store.GetSetting(kApp, "tate", "FontSize", "36"), "36");
  EXPECT_FALSE(fs::exists(root()));

  fs::create_directories(folder());
  EXPECT_EQ(store.GetSetting(kApp, "tate", "FontSize", "36"), "36");
  EXPECT_TRUE(fs::is_empty(folder()));

  WriteBytes(file(), "[yoko]\nFontSize=12\n");
  EXPECT_EQ(store.GetSetting(kApp, "tate", "FontSize", "36"), "36");  // no section
  EXPECT_EQ(store.GetSetting(kApp, "yoko", "FontName", "x"), "x");    // no key
  EXPECT_EQ(store.GetSetting(kApp, "yoko", "FontSize", "36"), "12");
  // A read leaves no lock file either; only a save makes one.
  EXPECT_EQ(FolderEntries(folder()), std::vector<std::string>{"settings.ini"});
}

TEST_F(SettingsStoreTest, WriteCreatesAPrivateFolderAndOneKeyFile) {
  SettingsStore store(root());
  store.SaveSetting(kApp, "tate", "FontSize", "36");
  EXPECT_EQ(store.GetSetting(kApp, "tate", "FontSize", "0"), "36");

  struct stat st {};
  ASSERT_EQ(::stat(folder().c_str(), &st), 0);
  // The folder is closed to group and others.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // The exact bytes matter: no blank line, no spaces around the equals sign, and a newline at the
  // end.
  EXPECT_EQ(ReadBytes(file()), "[tate]\nFontSize=36\n");
  // No temporary file is left behind; the lock file stays for the next writer.
  EXPECT_EQ(FolderEntries(folder()),
            (std::vector<std::string>{"settings.ini", "settings.ini.lock"}));
}

class SettingsRoundTripTest : public SettingsStoreTest,
                              public testing::WithParamInterface<std::string> {};

TEST_P(SettingsRoundTripTest, ReadsBackExactlyWhatWasWritten) {
  const std::string& text = GetParam();
  SettingsStore writer(root());
  writer.SaveSetting(kApp, "tate", "Value", text);
  // The second save has to parse the file and write it out again with the first value in it, so an
  // escape that survives only one pass would show up here.
  writer.SaveSetting(kApp, "tate", "After", "next");  // rewriting must keep it intact
  // A fresh store can only get the values from the file, not from anything the writer might still
  // hold. The default is a word that is not among the tested texts, so a stored empty string is
  // told apart from a missing key.
  SettingsStore reader(root());
  EXPECT_EQ(reader.GetSetting(kApp, "tate", "Value", "default"), text);
  EXPECT_EQ(reader.GetSetting(kApp, "tate", "After", "default"), "next");
}

// Texts a key file could lose or misread if written plainly: outer spaces, line breaks,
// backslashes, and characters that mark comments, groups and keys. The text of backslash, s,
// backslash, n must come back as those four characters and not as a space and a newline.
INSTANTIATE_TEST_SUITE_P(Texts, SettingsRoundTripTest,
                         testing::Values(" 16777215", "trailing  ", "  ", "", "a\\b", "\\",
                                         "\\s\\n", "x\ny", "\r\n", "a\r", "\ttab", "@ＭＳ Ｐ明朝",
                                         "石の上にも→三年", "#not a comment", ";semicolon",
                                         "[group]", "key=value", "=", "\"quoted\"", "True",
                                         std::string(10000, 'w')));

TEST_F(SettingsStoreTest, ReadsSeeTheFileAsItIsNow) {
  SettingsStore store(root());
  store.SaveSetting(kApp, "tate", "FontSize", "36");
  EXPECT_EQ(store.GetSetting(kApp, "tate", "FontSize", "0"), "36");
  // The file changes behind the store's back, as when another program saves it. A store answering
  // from memory would still say 36 here, and again after the file is removed below.
  WriteBytes(file(), "[tate]\nFontSize=48\n");
  EXPECT_EQ(store.GetSetting(kApp, "tate", "FontSize", "0"), "48");
  fs::remove(file());
  EXPECT_EQ(store.GetSetting(kApp, "tate", "FontSize", "0"), "0");
}

TEST_F(SettingsStoreTest, WritesKeepOtherSectionsKeysAndComments) {
  fs::create_directories(folder());
  WriteBytes(file(), "# kept\n[yoko]\nFontName=Serif\n[tate]\nSpeed=3\n");
  SettingsStore store(root());
  // Replaces a value in an existing section, while the next save adds a section that was not
  // there. Both rewrite the file, and the comment line has to survive both.
  store.SaveSetting(kApp, "tate", "Speed", "5");
  store.SaveSetting(kApp, "new", "Key", "v");
  EXPECT_EQ(store.GetSetting(kApp, "yoko", "FontName", ""), "Serif");
  EXPECT_EQ(store.GetSetting(kApp, "tate", "Speed", ""), "5");
  EXPECT_EQ(store.GetSetting(kApp, "new", "Key", ""), "v");
  EXPECT_NE(ReadBytes(file()).find("# kept"), std::string::npos);
}

TEST_F(SettingsStoreTest, ApplicationsHaveSeparateFiles) {
  // Section and key are the same for both applications, so a shared file would let the second save
  // overwrite the first.
  SettingsStore store(root());
  store.SaveSetting("One", "s", "k", "1");
  store.SaveSetting("Two", "s", "k", "2");
  EXPECT_EQ(store.GetSetting("One", "s", "k", ""), "1");
  EXPECT_EQ(store.GetSetting("Two", "s", "k", ""), "2");
}

TEST_F(SettingsStoreTest, TwoStoresWritingAlternatelyLoseNothing) {
  SettingsStore first(root());
  SettingsStore second(root());
  // Even numbers go through the first store and odd ones through the second. If a store wrote from
  // a copy it had loaded earlier, saving Key2 through the first would drop the Key1 that the
  // second had just added.
  for (int i = 0; i < 20; ++i) {
    (i % 2 == 0 ? first : second)
        .SaveSetting(kApp, "tate", "Key" + std::to_string(i), std::to_string(i));
  }
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(first.GetSetting(kApp, "tate", "Key" + std::to_string(i), "lost"), std::to_string(i));
  }
}

// Eight threads save 20 keys each, so 160 keys must be there at the end. Each thread has its own
// store, so the exclusion must also work between stores inside one process; a lock owned by the
// process as a whole would not keep them apart.
TEST_F(SettingsStoreTest, ConcurrentThreadsLoseNoKey) {
  constexpr int kThreads = 8;
  constexpr int kWrites = 20;
  std::vector<std::thread> threads;
  // Sized before the threads start, with one slot per thread, so no two threads write the same
  // element and no mutex is needed.
  std::vector<std::string> failures(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // An exception leaving a thread function would end the whole test program. Its text is kept
      // instead and checked after the join.
      try {
        SettingsStore store(root());
        for (int i = 0; i < kWrites; ++i) {
          // Key and value both carry the thread and the write: thread 3, write 7 saves T3_7 as
          // 3007, so a mixed-up value is noticed as well as a lost one.
          store.SaveSetting(kApp, "tate", "T" + std::to_string(t) + "_" + std::to_string(i),
                            std::to_string(t * 1000 + i));
        }
      } catch (const std::exception& e) {
        failures[t] = e.what();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  SettingsStore store(root());
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(failures[t], "");
    for (int i = 0; i < kWrites; ++i) {
      EXPECT_EQ(
          store.GetSetting(kApp, "tate", "T" + std::to_string(t) + "_" + std::to_string(i), "lost"),
          std::to_string(t * 1000 + i));
    }
  }
}

// The same check between processes, where only a lock kept through the file system can help: an
// ordinary mutex in memory would be copied by fork and exclude nobody.
TEST_F(SettingsStoreTest, ConcurrentProcessesLoseNoKey) {
  constexpr int kProcesses = 6;
  constexpr int kWrites = 20;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child must never return into the test framework, or it would run the fixture's teardown
    // and the remaining tests a second time. It therefore catches everything, reports through its
    // exit status and leaves with _exit, which also skips exit handlers and the flushing of copied
    // stdio buffers.
    if (pid == 0) {
      int status = 0;
      try {
        SettingsStore store(root());
        for (int i = 0; i < kWrites; ++i) {
          store.SaveSetting(kApp, "tate", "P" + std::to_string(p) + "_" + std::to_string(i),
                            std::to_string(i));
        }
      } catch (...) {
        status = 1;
      }
      ::_exit(status);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // Both parts are needed: a child killed by a signal has no exit status to read, and one that
    // caught an exception exits with 1.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Read only after every child has been waited for, so no save is still under way.
  SettingsStore store(root());
  for (int p = 0; p < kProcesses; ++p) {
    for (int i = 0; i < kWrites; ++i) {
      EXPECT_EQ(
          store.GetSetting(kApp, "tate", "P" + std::to_string(p) + "_" + std::to_string(i), "lost"),
          std::to_string(i));
    }
  }
}

TEST_F(SettingsStoreTest, ReadMovesABrokenFileAsideAndGivesDefaults) {
  fs::create_directories(folder());
  // Takes the first name for broken files, so the store has to choose another and must not
  // overwrite this one.
  WriteBytes(file().string() + ".broken", "older broken file");
  const std::string garbage = "this is not\na key file\n";
  WriteBytes(file(), garbage);

  SettingsStore store(root());
  testing::internal::CaptureStderr();
  EXPECT_EQ(store.GetSetting(kApp, "tate", "FontSize", "36"), "36");
  std::string message = testing::internal::GetCapturedStderr();

  // The earlier broken file stays; this one takes the next number.
  EXPECT_FALSE(fs::exists(file()));
  EXPECT_EQ(ReadBytes(file().string() + ".broken"), "older broken file");
  EXPECT_EQ(ReadBytes(file().string() + ".broken.2"), garbage);
  // The warning is compared exactly up to the parser's reason. Of the reason itself only the
  // offending text is looked for, since its wording is the parser's own.
  const std::string expected_start = "sorazumi: warning: " + file().string() +
                                     ": cannot be read as settings, moved aside to " +
                                     file().string() + ".broken.2: ";
  EXPECT_EQ(message.substr(0, expected_start.size()), expected_start);
  EXPECT_NE(message.find("this is not", expected_start.size()), std::string::npos)
      << message;  // the parser's reason
  // One newline, and that at the very end, means the parser's reason did not break the warning
  // into several lines.
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  EXPECT_EQ(message.back(), '\n');

  // Only the first meeting moves it; later reads find no file.
  testing::internal::CaptureStderr();
  EXPECT_EQ(store.GetSetting(kApp, "tate", "FontSize", "36"), "36");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(SettingsStoreTest, WriteMovesABrokenFileAsideAndStartsEmpty) {
  fs::create_directories(folder());
  const std::string garbage = "FontSize=12\n";  // a key before any section
  WriteBytes(file(), garbage);

  SettingsStore store(root());
  testing::internal::CaptureStderr();
  store.SaveSetting(kApp, "tate", "Speed", "3");
  std::string message = testing::internal::GetCapturedStderr();

  EXPECT_EQ(ReadBytes(file().string() + ".broken"), garbage);
  // The new file holds only the key just saved; nothing is carried over from the broken one.
  EXPECT_EQ(ReadBytes(file()), "[tate]\nSpeed=3\n");
  EXPECT_NE(message.find("moved aside"), std::string::npos) << message;
}

TEST_F(SettingsStoreTest, EveryMoveAsideKeepsTheBrokenFilesBefore) {
  fs::create_directories(folder());
  SettingsStore store(root());
  testing::internal::CaptureStderr();
  for (const char* garbage : {"first\n", "second\n", "third\n"}) {
    // After the first pass this overwrites a valid file written by the save before, so each pass
    // starts from unparsable contents. The copies are numbered from the second on: .broken,
    // .broken.2, .broken.3.
    WriteBytes(file(), garbage);
    store.SaveSetting(kApp, "tate", "num", "1");
  }
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(ReadBytes(file().string() + ".broken"), "first\n");
  EXPECT_EQ(ReadBytes(file().string() + ".broken.2"), "second\n");
  EXPECT_EQ(ReadBytes(file().string() + ".broken.3"), "third\n");
}

// The input is a std::string because it may hold NUL bytes, which would end a C string early. The
// expected result has none.
struct EditorsSettingsCase {
  const char* name;
  std::string bytes;
  const char* rewritten;  // after one more key is written
};

void PrintTo(const EditorsSettingsCase& c, std::ostream* os) { *os << c.name; }

class EditorsSettingsTest : public SettingsStoreTest,
                            public testing::WithParamInterface<EditorsSettingsCase> {};

// What Windows editors and stray bytes leave in a settings file: every key is read as if
// they were not there, and the next write keeps every key and leaves them out.
TEST_P(EditorsSettingsTest, ReadsEveryKeyAndWritesThemBackWithoutTheStrayBytes) {
  fs::create_directories(folder());
  WriteBytes(file(), GetParam().bytes);
  SettingsStore store(root());
  testing::internal::CaptureStderr();
  EXPECT_EQ(store.GetSetting(kApp, "tate", "font", "lost"), "a");
  EXPECT_EQ(store.GetSetting(kApp, "tate", "num", "lost"), "3");
  EXPECT_EQ(store.GetSetting(kApp, "tate", "timing", "lost"), "5");
  store.SaveSetting(kApp, "tate", "appear", "2");
  testing::internal::GetCapturedStderr();
  // Stray bytes must not count as a broken file: nothing is moved aside, although a strict parser
  // might reject such input.
  EXPECT_FALSE(fs::exists(file().string() + ".broken"));
  EXPECT_EQ(ReadBytes(file()), GetParam().rewritten);
}

// The lengths are given because a string built from a plain literal would stop at its first NUL.
// In the second case they add up as 7 for the group line, 7 for font, 1 for the NUL, 6 for num and
// 9 for timing, which makes 30. The first case also expects CRLF line ends to come back as plain
// newlines.
INSTANTIATE_TEST_SUITE_P(
    Files, EditorsSettingsTest,
    testing::Values(EditorsSettingsCase{"ByteOrderMark",
                                        "\xEF\xBB\xBF[tate]\r\nfont=a\r\nnum=3\r\ntiming=5\r\n",
                                        "[tate]\nfont=a\nnum=3\ntiming=5\nappear=2\n"},
                    EditorsSettingsCase{"NulAtTheStartOfALine",
                                        std::string("[tate]\nfont=a\n\0num=3\ntiming=5\n", 30),
                                        "[tate]\nfont=a\nnum=3\ntiming=5\nappear=2\n"},
                    EditorsSettingsCase{
                        "MarkAndNul",
                        std::string("\xEF\xBB\xBF[tate]\nfont=a\n\0\0num=3\ntiming=5\0\n", 35),
                        "[tate]\nfont=a\nnum=3\ntiming=5\nappear=2\n"}),
    [](const testing::TestParamInfo<EditorsSettingsCase>& info) { return info.param.name; });

TEST_F(SettingsStoreTest, DamagedValueGivesItsDefaultOnly) {
  fs::create_directories(folder());
  // The backslash and q form no escape the store knows, so this one value cannot be decoded
  // although the file parses. Only that key falls back to its default, with a warning naming it;
  // its neighbour is still read.
  WriteBytes(file(), "[tate]\nBad=\\q\nGood=1\n");
  SettingsStore store(root());
  testing::internal::CaptureStderr();
  EXPECT_EQ(store.GetSetting(kApp, "tate", "Bad", "default"), "default");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Bad"), std::string::npos);
  EXPECT_EQ(store.GetSetting(kApp, "tate", "Good", "default"), "1");
  EXPECT_TRUE(fs::exists(file()));  // the file itself is fine
}

TEST_F(SettingsStoreTest, WriteFailureReportsThePath) {
  fs::create_directories(temp_.path());
  // A regular file in place of the root makes it impossible to create the application's folder
  // below it. The save must throw with the path and the system's reason, while the read at the end
  // still gives the default.
  WriteBytes(root(), "a file where the folder should be");
  SettingsStore store(root());
  try {
    store.SaveSetting(kApp, "tate", "FontSize", "36");
    FAIL() << "no error";
  } catch (const StoreError& e) {
    EXPECT_NE(std::string(e.what()).find(root().string()), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("Not a directory"), std::string::npos) << e.what();
  }
  EXPECT_EQ(store.GetSetting(kApp, "tate", "FontSize", "36"), "36");
}

// A folder or a pipe in the file's place: the defaults, one line about it, and nothing moved;
// writing fails until it is gone.
TEST_F(SettingsStoreTest, WhatIsNotARegularFileGivesTheDefaultsAndStaysWhereItIs) {
  for (const char* kind : {"folder", "pipe"}) {
    SCOPED_TRACE(kind);
    // Clears what the round before left. Without it mkfifo would fail, because the folder of the
    // first round would still have the file's name.
    fs::remove_all(folder());
    fs::create_directories(folder());
    if (std::string(kind) == "folder") {
      fs::create_directory(file());
      WriteBytes(file() / "inside", "x");
    } else {
      ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);  // with no writer, opening it would block
    }
    // A new store for each kind, so the warning expected once per store is expected afresh in the
    // second round.
    SettingsStore store(root());
    testing::internal::CaptureStderr();
    EXPECT_EQ(store.GetSetting(kApp, "tate", "FontSize", "36"), "36");
    EXPECT_EQ(store.FindSetting(kApp, "tate", "Speed"), std::nullopt);
    EXPECT_EQ(store.GetSetting(kApp, "yoko", "Other", "x"), "x");
    const std::string message = testing::internal::GetCapturedStderr();
    // Three reads but a single line: the store warns at the first and stays quiet about the same
    // obstacle afterwards.
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_NE(message.find(file().string()), std::string::npos) << message;

    EXPECT_THROW(store.SaveSetting(kApp, "tate", "FontSize", "12"), StoreError);
    // The two checks together pin the kind down: for the folder the first must be true and the
    // second false, for the pipe the other way round. A save that had replaced either with a
    // regular file would fail one of them.
    EXPECT_EQ(fs::is_directory(file()), std::string(kind) == "folder");
    EXPECT_EQ(fs::is_fifo(file()), std::string(kind) == "pipe");
    EXPECT_FALSE(fs::exists(file().string() + ".broken"));
  }
}

TEST_F(SettingsStoreTest, AFileTheUserMayNotWriteIsNotReplaced) {
  SettingsStore store(root());
  store.SaveSetting(kApp, "tate", "FontSize", "36");
  const std::string before = ReadBytes(file());
  // Root passes permission checks, and renaming a new file over an old one needs rights on the
  // folder only. The refusal must therefore come from the store looking at the mode itself, not
  // from a failed open or rename.
  ASSERT_EQ(::chmod(file().c_str(), 0444), 0);  // read-only for root too
  try {
    store.SaveSetting(kApp, "tate", "FontSize", "12");
    ADD_FAILURE() << "a read-only file was replaced";
  } catch (const StoreError& e) {
    EXPECT_NE(std::string(e.what()).find(file().string()), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadBytes(file()), before);
  EXPECT_EQ(store.GetSetting(kApp, "tate", "FontSize", "0"), "36");
  // The lock file dates from the first save, and the refused one adds no temporary.
  EXPECT_EQ(FolderEntries(folder()),
            (std::vector<std::string>{"settings.ini", "settings.ini.lock"}));
}

TEST_F(SettingsStoreTest, FindSettingTellsAMissingKeyFromAStoredOne) {
  SettingsStore store(root());
  // Asked before anything exists, so a missing file counts as a missing key and not as an error.
  // The last check asks again when file and section exist and only the key is missing.
  EXPECT_EQ(store.FindSetting(kApp, "tate", "fontcolor"), std::nullopt);
  store.SaveSetting(kApp, "tate", "fontcolor", " 16777215");
  // The leading space is part of the value and must not be trimmed.
  EXPECT_EQ(store.FindSetting(kApp, "tate", "fontcolor"), " 16777215");
  EXPECT_EQ(store.FindSetting(kApp, "tate", "backcolor"), std::nullopt);
}

TEST_F(SettingsStoreTest, RefusesUnusableNamesAndText) {
  SettingsStore store(root());
  struct Names {
    const char* application;
    const char* section;
    const char* key;
  };
  // Each entry has one bad name. The application becomes a folder name, so it may not be empty,
  // climb up or contain a slash. Sections and keys may not hold characters that would change how
  // their line is parsed, such as brackets, an equals sign, a newline or a leading space.
  for (const Names& n : {Names{"", "s", "k"}, Names{"..", "s", "k"}, Names{"a/b", "s", "k"},
                         Names{"a", "", "k"}, Names{"a", "s[1]", "k"}, Names{"a", "s\n", "k"},
                         Names{"a", "s", ""}, Names{"a", "s", "k=v"}, Names{"a", "s", "k[ja]"},
                         Names{"a", "s", " k"}, Names{"a", "s", "k\n"}}) {
    EXPECT_THROW(store.SaveSetting(n.application, n.section, n.key, "v"), StoreError)
        << n.application << "|" << n.section << "|" << n.key;
    // Reading throws as well and does not hand back the default, so a bad name shows up as a
    // mistake in the caller and not as a missing setting.
    EXPECT_THROW(store.GetSetting(n.application, n.section, n.key, "v"), StoreError)
        << n.application << "|" << n.section << "|" << n.key;
  }
  // Values are limited too: this byte can never occur in UTF-8. The next text is built with its
  // length of 3 so that the NUL in the middle is really passed on.
  EXPECT_THROW(store.SaveSetting(kApp, "s", "k", "\xFF"), StoreError);
  EXPECT_THROW(store.SaveSetting(kApp, "s", "k", std::string("a\0b", 3)), StoreError);
  // Names and values are checked before anything is created, so refused saves leave not even an
  // empty root behind.
  EXPECT_FALSE(fs::exists(root()));
}

TEST(SettingsStoreDefaultRoot, FollowsTheXdgRules) {
  // Stays set for all the blocks below, each of which gives the other variable its own value for
  // its own scope. The fallback path can then be told by its /home/someone.
  ScopedEnv home("HOME", "/home/someone");
  {
    ScopedEnv config("XDG_CONFIG_HOME", "/custom/config");
    EXPECT_EQ(SettingsStore::DefaultRoot(), fs::path("/custom/config"));
  }
  {
    // A relative path is ignored and not resolved against the working directory, so the result is
    // the same as if the variable were not used at all.
    ScopedEnv config("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(SettingsStore::DefaultRoot(), fs::path("/home/someone/.config"));
  }
  {
    ScopedEnv config("XDG_CONFIG_HOME", "");
    EXPECT_EQ(SettingsStore::DefaultRoot(), fs::path("/home/someone/.config"));
  }
  {
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(SettingsStore::DefaultRoot(), fs::path("/home/someone/.config"));
  }
}

}  // namespace
}  // namespace store
