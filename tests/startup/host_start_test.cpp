/*
 * Checks how a program start is recognised as coming from a screen saver host, and which window it
 * is then to draw in. Each row of the table gives the arguments and the value of
 * $XSCREENSAVER_WINDOW to HostStartOf and expects one of three answers: no value when the start is
 * not a host's, a target, or a HostStartError when the window id cannot be used. The variable is
 * passed as a parameter, so the tests never touch the real environment. With -root the id comes
 * from the variable, with -window-id from the argument after it.
 */
#include "startup/host_start.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using sorazumi::HostStartError;
using sorazumi::HostStartOf;
using sorazumi::HostTarget;

enum class Expect { NotAHostStart, Target, Error };

struct HostCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* saver_window;  // $XSCREENSAVER_WINDOW, null when unset
  Expect expect;
  // An empty window inside a target means the root window. It differs from an empty result of
  // HostStartOf, which means that no host started the program.
  std::optional<unsigned long> window;  // for Target: nullopt is the root
};

void PrintTo(const HostCase& c, std::ostream* os) { *os << c.name; }

class HostStart : public ::testing::TestWithParam<HostCase> {};

TEST_P(HostStart, FindsTheWindowOrRefusesTheId) {
  const HostCase& c = GetParam();
  switch (c.expect) {
    case Expect::NotAHostStart:
      EXPECT_EQ(HostStartOf(c.arguments, c.saver_window), std::nullopt);
      break;
    case Expect::Target: {
      const auto target = HostStartOf(c.arguments, c.saver_window);
      // This has to stop the test when there is no target, since the next line reads through it.
      ASSERT_TRUE(target.has_value());
      EXPECT_EQ(target->window, c.window);
      break;
    }
    case Expect::Error:
      // A plain return fails here, even one without a value, so a bad id cannot pass for a start
      // that is not a host's.
      EXPECT_THROW(HostStartOf(c.arguments, c.saver_window), HostStartError);
      break;
  }
}

// An empty variable counts as unset and gives the root, but an empty id given as an argument is an
// error. The signs, the leading blank and the trailing letters are listed because the C number
// parsers accept or skip them. 0xffffffff is the largest id taken and 4294967296 is one more,
// which a 64-bit unsigned long would still hold, so the limit needs a check of its own. The
// switches match whole: -rootx is no -root.
INSTANTIATE_TEST_SUITE_P(
    Arguments, HostStart,
    ::testing::Values(
        HostCase{"root_without_variable", {"-root"}, nullptr, Expect::Target, std::nullopt},
        HostCase{"double_dash_root", {"--root"}, nullptr, Expect::Target, std::nullopt},
        HostCase{"root_with_decimal_variable", {"-root"}, "4194311", Expect::Target, 4194311},
        HostCase{"root_with_hex_variable", {"--root"}, "0x400007", Expect::Target, 0x400007},
        HostCase{"root_with_empty_variable", {"-root"}, "", Expect::Target, std::nullopt},
        HostCase{"root_with_garbage_variable", {"-root"}, "window", Expect::Error, std::nullopt},
        HostCase{"root_with_trailing_garbage", {"-root"}, "0x40zz", Expect::Error, std::nullopt},
        HostCase{"window_id_hex", {"-window-id", "0x1a00003"}, nullptr, Expect::Target, 0x1a00003},
        HostCase{
            "window_id_upper_hex", {"-window-id", "0X1A00003"}, nullptr, Expect::Target, 0x1a00003},
        HostCase{"double_dash_window_id", {"--window-id", "123"}, nullptr, Expect::Target, 123},
        // The id given wins over the variable a host sets for its full screen.
        HostCase{
            "window_id_beside_variable", {"-window-id", "123"}, "0x400007", Expect::Target, 123},
        HostCase{"window_id_after_other_arguments",
                 {"-x", "--window-id", "77"},
                 nullptr,
                 Expect::Target,
                 77},
        HostCase{"missing_id", {"-window-id"}, nullptr, Expect::Error, std::nullopt},
        HostCase{"empty_id", {"--window-id", ""}, nullptr, Expect::Error, std::nullopt},
        HostCase{"bare_hex_prefix", {"-window-id", "0x"}, nullptr, Expect::Error, std::nullopt},
        HostCase{"bad_hex_digits", {"-window-id", "0xZZ"}, nullptr, Expect::Error, std::nullopt},
        HostCase{"trailing_letters", {"-window-id", "12abc"}, nullptr, Expect::Error, std::nullopt},
        HostCase{"negative", {"-window-id", "-5"}, nullptr, Expect::Error, std::nullopt},
        HostCase{"plus_sign", {"-window-id", "+5"}, nullptr, Expect::Error, std::nullopt},
        HostCase{"leading_blank", {"-window-id", " 5"}, nullptr, Expect::Error, std::nullopt},
        HostCase{
            "beyond_32_bits", {"-window-id", "4294967296"}, nullptr, Expect::Error, std::nullopt},
        HostCase{
            "largest_32_bit", {"-window-id", "0xffffffff"}, nullptr, Expect::Target, 0xffffffffUL},
        // The switch table's starts, and a variable alone, are no host's.
        HostCase{"saver_switch", {"/s"}, "0x400007", Expect::NotAHostStart, std::nullopt},
        HostCase{"settings_switch", {"/c:1234"}, nullptr, Expect::NotAHostStart, std::nullopt},
        HostCase{"no_arguments", {}, "0x400007", Expect::NotAHostStart, std::nullopt},
        HostCase{
            "single_dash_lookalike", {"-rootx"}, nullptr, Expect::NotAHostStart, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
