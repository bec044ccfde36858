/*
 * Checks the order in which the headless backend runs timers and posted input, and how the Runtime
 * on top of it ends a program. advance() moves a simulated clock and fires the timers that fall
 * due, whose callbacks append to a log. The log is compared as a whole, so a missing, extra or
 * misplaced call fails alike.
 */
#include "toolkit/headless/headless_backend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/runtime.h"

namespace toolkit {
namespace {

TEST(HeadlessBackend, FiresTicksInTimeOrderAndTiesInStartOrder) {
  HeadlessBackend b;
  std::vector<std::string> log;
  b.register_timer(30, [&] { log.push_back("a" + std::to_string(b.now())); });
  b.register_timer(20, [&] { log.push_back("b" + std::to_string(b.now())); });
  b.register_timer(0, [&] { log.push_back("never"); });
  // Timer a is due at 30 and 60, timer b at 20, 40 and 60. At 60 both are due, and a goes first
  // because it was registered first.
  b.advance(60);
  EXPECT_EQ(log, (std::vector<std::string>{"b20", "a30", "b40", "a60", "b60"}));
  EXPECT_EQ(b.now(), 60u);
}

TEST(HeadlessBackend, ATickMayCancelAndStartTimers) {
  HeadlessBackend b;
  std::vector<std::string> log;
  TimerId second = 0;
  TimerId first = 0;
  first = b.register_timer(10, [&] {
    log.push_back("first" + std::to_string(b.now()));
    b.cancel_timer(first);
    // Registered at time 10 with an interval of 5, it is due at 15, still within the same
    // advance().
    second = b.register_timer(5, [&] {
      log.push_back("second" + std::to_string(b.now()));
      b.cancel_timer(second);
    });
  });
  b.advance(100);
  EXPECT_EQ(log, (std::vector<std::string>{"first10", "second15"}));
  EXPECT_EQ(b.active_timers(), 0);
}

TEST(HeadlessBackend, InputRunsAtAPumpBeforeTheNextTick) {
  HeadlessBackend b;
  std::vector<std::string> log;
  b.register_timer(10, [&] {
    log.push_back("tick");
    b.post([&] { log.push_back("input"); });
    b.pump();
    log.push_back("after pump");
  });
  b.advance(10);
  EXPECT_EQ(log, (std::vector<std::string>{"tick", "input", "after pump"}));
}

TEST(Runtime, AnEndInsidePendingEventsUnwindsTheInterruptedHandler) {
  HeadlessBackend b;
  Runtime rt(b, "/nowhere");
  std::vector<std::string> log;
  b.register_timer(10, [&] {
    rt.dispatch([&] {
      log.push_back("tick");
      // End() runs in a dispatch nested inside DoEvents(). It has to unwind the outer handler too,
      // yet let advance() return normally.
      b.post([&] { rt.dispatch([&] { rt.End(); }); });
      rt.DoEvents();
      log.push_back("went on");  // must not run
    });
  });
  b.advance(100);
  EXPECT_EQ(log, (std::vector<std::string>{"tick"}));
  EXPECT_TRUE(rt.ended());
  EXPECT_TRUE(b.quit_called());
  EXPECT_EQ(b.active_timers(), 0);
}

TEST(Runtime, AnUnexpectedErrorEndsWithAFailureStatus) {
  HeadlessBackend b;
  Runtime rt(b, "/nowhere");
  const int status = rt.start([] { throw std::runtime_error("boom"); });
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(rt.ended());
}

TEST(Runtime, NoFormLoadedAfterMainEndsTheProgram) {
  HeadlessBackend b;
  Runtime rt(b, "/nowhere");
  EXPECT_EQ(rt.start([] {}), 0);
  EXPECT_TRUE(b.quit_called());
}

TEST(Runtime, TheMessageBoxIsRecorded) {
  HeadlessBackend b;
  Runtime rt(b, "/nowhere");
  rt.MsgBox("こんにちは");
  EXPECT_EQ(b.message_boxes(), (std::vector<std::string>{"こんにちは"}));
}

}  // namespace
}  // namespace toolkit
