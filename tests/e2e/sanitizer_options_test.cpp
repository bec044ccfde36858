// A program run as another user reads the sanitizers' suppressions from a
// copy of its own, wherever the caller's file lies.
#include "e2e/harness/sanitizer_options.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "e2e/harness/temp_dir.h"
#include "support/scoped_env.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::ScopedEnv;
using testing_support::WriteBytes;

// Runs SanitizerOptionsFor for the current user against a temporary folder and checks the options
// it returns. Each case gives LSAN_OPTIONS with "@" where a path goes: the test puts the caller's
// file there for the input and the copy's path for the expected result, so both sides differ in
// the path alone. The variables are set before the call, since it reads them from the environment.
// A last test names a file that does not exist.
struct OptionsCase {
  const char* name;
  std::string lsan;      // LSAN_OPTIONS; "@" stands for the suppressions file
  std::string expected;  // "@" stands for the copy
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.name; }

class SanitizerOptionsTest : public ::testing::TestWithParam<OptionsCase> {
 protected:
  // Replaces the first "@" left until none remains; a text without one, such as the empty case,
  // comes back unchanged.
  static std::string With(std::string text, const fs::path& path) {
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@'))
      text.replace(at, 1, path.string());
    return text;
  }
  // Two separate folders, so the copy cannot be mistaken for the original of the same file name.
  TempDir caller_{"sorazumi-caller"};
  TempDir user_{"sorazumi-user"};
};

TEST_P(SanitizerOptionsTest, NamesACopyInTheUsersFolderAndKeepsTheRest) {
  const OptionsCase& c = GetParam();
  const fs::path original = caller_.path() / "lsan.supp";
  WriteBytes(original, "leak:libfontconfig.so\n");
  const ScopedEnv lsan("LSAN_OPTIONS", With(c.lsan, original).c_str());
  const ScopedEnv ubsan("UBSAN_OPTIONS", "print_stacktrace=1");
  const ScopedEnv asan("ASAN_OPTIONS", nullptr);

  const auto options = SanitizerOptionsFor(::geteuid(), user_.path());
  const fs::path copy = user_.path() / "lsan.supp";
  EXPECT_EQ(options.at("LSAN_OPTIONS"), With(c.expected, copy));
  EXPECT_EQ(options.at("UBSAN_OPTIONS"), "print_stacktrace=1");
  EXPECT_FALSE(options.count("ASAN_OPTIONS")) << "only what is set is passed on";
  // Without a suppressions file in the options, nothing may be copied.
  if (c.expected.find('@') != std::string::npos) {
    EXPECT_EQ(ReadBytes(copy), ReadBytes(original));
    // Readable by everyone, because the program may run as another user than the copy's owner.
    EXPECT_EQ(fs::status(copy).permissions(), fs::perms(0644));
  } else {
    EXPECT_FALSE(fs::exists(copy));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Options, SanitizerOptionsTest,
    ::testing::Values(OptionsCase{"FirstOfTwo", "suppressions=@:print_suppressions=0",
                                  "suppressions=@:print_suppressions=0"},
                      OptionsCase{"LastOfTwo", "print_suppressions=0:suppressions=@",
                                  "print_suppressions=0:suppressions=@"},
                      OptionsCase{"Alone", "suppressions=@", "suppressions=@"},
                      OptionsCase{"NoFile", "detect_leaks=1:report_objects=1",
                                  "detect_leaks=1:report_objects=1"},
                      OptionsCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SanitizerOptionsFileTest, AFileThatCannotBeReadFailsTheSetUp) {
  TempDir user{"sorazumi-user"};
  const ScopedEnv lsan("LSAN_OPTIONS", "suppressions=/nonexistent/lsan.supp");
  EXPECT_ANY_THROW(SanitizerOptionsFor(::geteuid(), user.path()));
}

}  // namespace
}  // namespace e2e
