// The headless compositor that the Wayland tests stand on: its outputs where
// the test put them, screenshots at their size, a pointer and keys that
// arrive, and nothing left running after it.
#include <gtest/gtest.h>
#include <signal.h>

#include "e2e/harness/harness_error.h"
#include "e2e/harness/json.h"
#include "e2e/harness/vnc_input.h"
#include "e2e/harness/wayland_session.h"

namespace e2e {
namespace {

TEST(JsonTest, ReadsWhatSwayAnswers) {
  const Json v = Json::Parse(
      R"([{"name": "HEADLESS-1", "active": true, "rect": {"x": -20, "width": 1.5e3},
          "modes": [], "focus": null, "title": "\u8a2d\u5b9a \"x\""}])");
  const Json& o = v.array().at(0);
  EXPECT_EQ(o["name"].string(), "HEADLESS-1");
  EXPECT_TRUE(o["active"].boolean());
  EXPECT_EQ(o["rect"]["x"].number(), -20);
  EXPECT_EQ(o["rect"]["width"].number(), 1500);
  EXPECT_TRUE(o["modes"].array().empty());
  EXPECT_TRUE(o["focus"].is_null());
  EXPECT_TRUE(o["absent"].is_null());
  EXPECT_EQ(o["title"].string(), "設定 \"x\"");
}

TEST(JsonTest, RefusesBrokenText) {
  for (const char* text : {"", "[1,", "{\"a\" 1}", "[1] 2", "nul"})
    EXPECT_THROW(Json::Parse(text), HarnessError) << text;
}

TEST(WaylandSessionTest, OutputsStandWhereAskedAndScreenshotsHaveTheirSize) {
  std::vector<pid_t> started;
  {
    WaylandSession session({.outputs = {{0, 0, 640, 480}, {640, 0, 320, 240}}});
    started.push_back(session.compositor_pid());
    const std::vector<WaylandOutput> outputs = session.outputs();
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[0].rect, (Rect{0, 0, 640, 480}));
    EXPECT_EQ(outputs[1].rect, (Rect{640, 0, 320, 240}));
    const RgbImage shot = session.screenshot(outputs[1].name);
    EXPECT_EQ(shot.width, 320);
    EXPECT_EQ(shot.height, 240);

    const WaylandOutput added = session.add_output(400, 300);
    EXPECT_EQ(added.rect, (Rect{960, 0, 400, 300}));
    EXPECT_EQ(session.outputs().size(), 3u);

    VncInput input(session, outputs[0].name);
    input.pointer(10, 10, 0);
  }
  // The compositor is gone with the session, and so is what it started.
  for (pid_t pid : started) EXPECT_NE(kill(pid, 0), 0) << pid;
}

TEST(WaylandSessionTest, ScaledOutputsShotAtTheirRealPixels) {
  WaylandSession session({.outputs = {{0, 0, 400, 300}}, .scale = 2});
  const std::vector<WaylandOutput> outputs = session.outputs();
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_EQ(outputs[0].rect, (Rect{0, 0, 400, 300}));
  EXPECT_EQ(outputs[0].scale, 2);
  const RgbImage shot = session.screenshot(outputs[0].name);
  EXPECT_EQ(shot.width, 800);
  EXPECT_EQ(shot.height, 600);
}

TEST(WaylandSessionTest, GivesItsXServerToXClients) {
  WaylandSession session({.outputs = {{0, 0, 640, 480}}, .xwayland = true});
  ASSERT_FALSE(session.x_display().empty());
  EXPECT_EQ(session.x_display()[0], ':');
  EXPECT_EQ(session.client_variables().at("DISPLAY"), session.x_display());
  // An X client gets through to it (sway starts it for the first one).
  auto client = session.start_client({"xdpyinfo"});
  const auto status = client->wait_exit(std::chrono::seconds(60));
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->success()) << status->describe() << "\n" << session.log();
}

}  // namespace
}  // namespace e2e
