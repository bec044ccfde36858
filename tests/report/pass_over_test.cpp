/*
 * Runs small throwing steps through report::PassOver, whose template arguments list the error
 * types it may swallow. A listed error is handed to a callback and comes back as false, and a step
 * that finishes gives true. The table cases go through RunStep, which gathers the what() texts in
 * a vector, so result and report are checked together. The plain tests cover what must still reach
 * the caller: errors off the list, and errors thrown by the callback itself.
 */
#include "report/pass_over.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class Broken : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// Its static type is not on the list, so it is passed over only if the match goes by base class.
class BrokenWorse : public Broken {
 public:
  using Broken::Broken;
};
// Shares no base with the listed types but std::exception, so a catch that is too wide would show
// up here.
class Unlisted : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Passes over Broken and bad_alloc, as a caller with two kinds of failure does.
bool RunStep(const std::function<void()>& step, std::vector<std::string>& told) {
  return report::PassOver<Broken, std::bad_alloc>(
      step, [&](const std::exception& e) { told.emplace_back(e.what()); });
}

struct ThrowCase {
  const char* name;
  std::function<void()> step;
  bool ran_through;
  std::vector<std::string> told;
};

void PrintTo(const ThrowCase& c, std::ostream* os) { *os << c.name; }

class PassOverTest : public testing::TestWithParam<ThrowCase> {};

TEST_P(PassOverTest, TellsAListedErrorAndCarriesOn) {
  const ThrowCase& c = GetParam();
  std::vector<std::string> told;
  EXPECT_EQ(RunStep(c.step, told), c.ran_through);
  EXPECT_EQ(told, c.told);
}

// The text of bad_alloc differs between standard libraries, so the expected one is taken from a
// fresh object.
INSTANTIATE_TEST_SUITE_P(
    Steps, PassOverTest,
    testing::Values(
        ThrowCase{"RunsThrough", [] {}, true, {}},
        ThrowCase{"Listed", [] { throw Broken("no font"); }, false, {"no font"}},
        ThrowCase{"DerivedFromListed", [] { throw BrokenWorse("worse"); }, false, {"worse"}},
        ThrowCase{
            "SecondListed", [] { throw std::bad_alloc(); }, false, {std::bad_alloc().what()}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PassOverTest, AnErrorNotListedGoesOnToTheCaller) {
  std::vector<std::string> told;
  EXPECT_THROW(RunStep([] { throw Unlisted("a fault"); }, told), Unlisted);
  EXPECT_THROW(RunStep([] { throw 7; }, told), int);
  // A base of a listed error is no listed error.
  EXPECT_THROW(RunStep([] { throw std::runtime_error("wider"); }, told), std::runtime_error);
  EXPECT_TRUE(told.empty());
}

TEST(PassOverTest, WhatTheReportThrowsIsNotPassedOverAgain) {
  int told = 0;
  // Throws a listed type on purpose: if the callback ran inside the guarded part, told would reach
  // 2 or the throw would vanish.
  auto rethrowing = [&](const std::exception&) {
    ++told;
    throw Broken("while telling");
  };
  EXPECT_THROW(report::PassOver<Broken>([] { throw Broken("first"); }, rethrowing), Broken);
  EXPECT_EQ(told, 1);
}

}  // namespace
