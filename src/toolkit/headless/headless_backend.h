#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "toolkit/backend.h"
#include "toolkit/graphics/image.h"
#include "toolkit/headless/headless_control.h"

namespace toolkit {

class HeadlessBackend;

// A window as the headless backend keeps it: what a test can look at.
class HeadlessWindow : public NativeWindow {
 public:
  HeadlessWindow(WindowHost& host, WindowStyle style) : host(host), style(style) {}

  void set_geometry(const PixelRect& rect) override { geometry = rect; }
  void set_title(const std::string& t) override { title = t; }
  void set_visible(bool v) override;
  void set_topmost() override { topmost = true; }
  void set_cursor(const CursorImage* c) override;
  void grab_focus() override { focus_requests++; }
  void invalidate(const PixelRect& rect) override { invalidated.push_back(rect); }
  void update() override {}
  std::uintptr_t handle() const override { return id; }
  std::unique_ptr<NativeControl> create_control(const NativeControlDesign& design,
                                                NativeControl* container,
                                                ControlEvents& events) override;
  void set_widget_style(const WidgetStyle& s) override { widget_style = s; }
  void set_owner(NativeWindow* o) override { owner = o; }
  void set_modal(bool m) override { modal = m; }

  // The widget of the control with this name; null when there is none.
  HeadlessControl* control(const std::string& name) const;

  // Paints the whole client area into an image, as a screen would show it.
  Image snapshot();

  WindowHost& host;
  WindowStyle style;
  std::uintptr_t id = 0;
  PixelRect geometry;
  std::string title;
  bool visible = false;
  bool ever_visible = false;
  bool topmost = false;
  bool custom_cursor = false;
  CursorImage cursor;
  int focus_requests = 0;
  std::vector<PixelRect> invalidated;
  // Widgets in creation order, and the one with the keyboard focus.
  std::vector<HeadlessControl*> controls;
  HeadlessControl* focused = nullptr;
  WidgetStyle widget_style;
  NativeWindow* owner = nullptr;
  bool modal = false;
};

// A backend for tests: a virtual clock that tests advance, input that tests post,
// message boxes recorded and closed at once.
class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(ScreenMetrics metrics = {});
  ~HeadlessBackend() override;

  // Backend.
  ScreenMetrics screen() const override { return metrics_; }
  void run() override;
  void pump() override;
  // A modal window's loop: the input posted so far, then `on_modal` on the
  // last window shown, which acts as the user would; a window the script
  // leaves open is closed by its close box.
  void run_until(const std::function<bool()>& done) override;
  void quit() override;
  TimerId register_timer(unsigned interval_ms, std::function<void()> tick) override;
  void cancel_timer(TimerId id) override;
  std::unique_ptr<NativeWindow> create_window(WindowHost& host, WindowStyle style) override;
  void message_box(const std::string& text, const std::string& title) override;
  // Recorded among the message boxes; `on_question_box` answers, else the answer is no.
  bool question_box(const std::string& text, const std::string& title, const std::string& yes,
                    const std::string& no) override;
  bool find_top_level_window(const std::string& title) override;
  bool claim_session() override;

  // The virtual clock, in milliseconds since the backend was made.
  std::uint64_t now() const { return now_; }
  // Moves the clock on, running pending input and then each timer tick that
  // falls due, in time order (ties in the order the timers were started).
  void advance(std::uint64_t ms);
  // The time at which the next tick is due, if any timer runs.
  std::optional<std::uint64_t> next_due() const;
  // Moves the clock to the next due tick and runs it. False when none is due.
  bool step();

  // Input, handled at the next pump or before the next tick.
  void post(std::function<void()> event);
  void post_key(HeadlessWindow& w, int key_code, int shift = 0);
  void post_click(HeadlessWindow& w, double x, double y, int button = kLeftButton);
  void post_press(HeadlessWindow& w, double x, double y, int button = kLeftButton);
  void post_release(HeadlessWindow& w, double x, double y, int button = kLeftButton);
  void post_move(HeadlessWindow& w, int buttons, double x, double y);
  // Runs at every pump, before the posted input: lets a test act mid-handler.
  std::function<void()> on_pump;
  // Runs while a message box is open.
  std::function<void(const std::string&)> on_message_box;
  // Answers a question box: true for its `yes` button.
  std::function<bool(const std::string&)> on_question_box;
  // Runs when a window's modal loop begins.
  std::function<void(HeadlessWindow&)> on_modal;

  // Windows of other programs, for the look-up by title.
  void add_foreign_window(const std::string& title) { foreign_titles_.insert(title); }
  // Another start of the program runs in the session (natively, without a
  // title to find).
  void set_session_claimed(bool claimed) { session_claimed_ = claimed; }
  bool session_claimed() const { return session_claimed_; }

  const std::vector<std::string>& message_boxes() const { return message_boxes_; }
  bool quit_called() const { return quit_; }
  int pumps() const { return pumps_; }
  int active_timers() const { return static_cast<int>(timers_.size()); }
  // Windows in creation order (live ones only).
  const std::vector<HeadlessWindow*>& windows() const { return windows_; }
  HeadlessWindow* window_titled(const std::string& title) const;

  void forget(HeadlessWindow* w);

 private:
  struct TimerEntry {
    unsigned interval;
    std::uint64_t due;
    std::uint64_t order;
    std::function<void()> tick;
  };
  void deliver_input();

  ScreenMetrics metrics_;
  std::uint64_t now_ = 0;
  std::uint64_t next_id_ = 1;
  std::map<TimerId, TimerEntry> timers_;
  std::deque<std::function<void()>> input_;
  std::vector<std::string> message_boxes_;
  std::set<std::string> foreign_titles_;
  std::vector<HeadlessWindow*> windows_;
  std::uintptr_t next_window_ = 0x1000;
  bool quit_ = false;
  int pumps_ = 0;
  bool session_claimed_ = false;
};

}  // namespace toolkit
