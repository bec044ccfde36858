/*
 * Keeps windows, timers and input in memory, so that tests decide when something happens. Input is
 * a queue of closures, emptied by run, pump and run_until and before a timer tick; the clock is a
 * plain number that step and advance move. The form owns a window while the backend lists a raw
 * pointer to it, which the window's destructor takes out again. After quit, no queued input or
 * tick starts, and new timers and posts are dropped.
 */
#include "toolkit/headless/headless_backend.h"

#include <algorithm>
#include <utility>

#include "toolkit/graphics/canvas.h"

namespace toolkit {

void HeadlessWindow::set_visible(bool v) {
  visible = v;
  if (v) ever_visible = true;
}

void HeadlessWindow::set_cursor(const CursorImage* c) {
  custom_cursor = c != nullptr;
  cursor = c ? *c : CursorImage{};
}

std::unique_ptr<NativeControl> HeadlessWindow::create_control(const NativeControlDesign& design,
                                                              NativeControl* container,
                                                              ControlEvents& events) {
  // Only dialogs show widgets; the display's controls are painted or hidden.
  if (style != WindowStyle::FixedDialog) return nullptr;
  // The cast is unchecked, so a container must be one of this backend's own controls; null stays
  // null.
  return std::make_unique<HeadlessControl>(*this, design, static_cast<HeadlessControl*>(container),
                                           events);
}

// With duplicate names, the control created first is found.
HeadlessControl* HeadlessWindow::control(const std::string& name) const {
  for (HeadlessControl* c : controls)
    if (c->design.name == name) return c;
  return nullptr;
}

Image HeadlessWindow::snapshot() {
  Image image(geometry.width, geometry.height, 0);
  if (image.empty()) return image;
  cairo_t* cr = cairo_create(image.surface());
  CairoCanvas canvas(cr);
  host.paint(canvas, {0, 0, geometry.width, geometry.height});
  cairo_destroy(cr);
  image.changed();
  return image;
}

namespace {
// Owns a HeadlessWindow for the form and unlists it when the form goes.
class OwnedWindow : public HeadlessWindow {
 public:
  OwnedWindow(HeadlessBackend& b, WindowHost& h, WindowStyle s) : HeadlessWindow(h, s), b_(b) {}
  ~OwnedWindow() override { b_.forget(this); }

 private:
  // Used in the destructor, so the backend must outlive its windows.
  HeadlessBackend& b_;
};
}  // namespace

HeadlessBackend::HeadlessBackend(ScreenMetrics metrics) : metrics_(metrics) {}
HeadlessBackend::~HeadlessBackend() = default;

// Returns as soon as the queue is empty and runs no timers; a test moves the clock itself
// afterwards.
void HeadlessBackend::run() { deliver_input(); }

void HeadlessBackend::pump() {
  ++pumps_;
  // Runs before delivery, so what it posts is still handled in this pump.
  if (on_pump) on_pump();
  deliver_input();
}

// Picks the visible window created last, lets the script act on it, and asks it to close if done()
// is still false. It asks once and then returns, even if the window stays open.
void HeadlessBackend::run_until(const std::function<bool()>& done) {
  deliver_input();
  HeadlessWindow* shown = nullptr;
  for (HeadlessWindow* w : windows_)
    if (w->visible) shown = w;
  if (!shown || done()) return;
  if (on_modal) {
    auto script = on_modal;  // the script may set another for a nested window
    script(*shown);
    deliver_input();
  }
  if (quit_ || done()) return;
  shown->host.close_requested();
  deliver_input();
}

// May be called from inside an event or a tick: deliver_input and step run their own copy of the
// closure, so clearing the containers does not destroy the one running.
void HeadlessBackend::quit() {
  quit_ = true;
  timers_.clear();
  input_.clear();
}

// The first tick comes one interval from now: at 100 with interval 50 it is due at 150. An
// interval of 0 is stored and counted by active_timers but does not fall due. After quit the id is
// still fresh, and cancelling it does nothing.
TimerId HeadlessBackend::register_timer(unsigned interval_ms, std::function<void()> tick) {
  const TimerId id = next_id_++;
  if (quit_) return id;
  timers_[id] = TimerEntry{interval_ms, now_ + interval_ms, id, std::move(tick)};
  return id;
}

void HeadlessBackend::cancel_timer(TimerId id) { timers_.erase(id); }

std::unique_ptr<NativeWindow> HeadlessBackend::create_window(WindowHost& host, WindowStyle style) {
  auto w = std::make_unique<OwnedWindow>(*this, host, style);
  w->id = next_window_++;
  windows_.push_back(w.get());
  return w;
}

void HeadlessBackend::forget(HeadlessWindow* w) {
  windows_.erase(std::remove(windows_.begin(), windows_.end(), w), windows_.end());
}

bool HeadlessBackend::question_box(const std::string& text, const std::string&, const std::string&,
                                   const std::string&) {
  message_boxes_.push_back(text);
  return on_question_box && on_question_box(text);
}

void HeadlessBackend::message_box(const std::string& text, const std::string&) {
  message_boxes_.push_back(text);
  if (on_message_box) on_message_box(text);
}

// The first claim finds false and succeeds; later ones fail until set_session_claimed(false).
bool HeadlessBackend::claim_session() { return !std::exchange(session_claimed_, true); }

bool HeadlessBackend::find_top_level_window(const std::string& title) {
  if (foreign_titles_.count(title)) return true;
  return std::any_of(windows_.begin(), windows_.end(),
                     [&](const HeadlessWindow* w) { return w->title == title; });
}

HeadlessWindow* HeadlessBackend::window_titled(const std::string& title) const {
  for (HeadlessWindow* w : windows_)
    if (w->title == title) return w;
  return nullptr;
}

void HeadlessBackend::post(std::function<void()> event) {
  if (!quit_) input_.push_back(std::move(event));
}

// The queued closure holds a reference, so the window must live until the event is delivered. The
// same goes for the mouse events below.
void HeadlessBackend::post_key(HeadlessWindow& w, int key_code, int shift) {
  post([&w, key_code, shift] { w.host.key_down(key_code, shift); });
}

// Press and release are one queue entry, so other queued input comes between them only if the
// mouse_down handler itself pumps.
void HeadlessBackend::post_click(HeadlessWindow& w, double x, double y, int button) {
  post([&w, x, y, button] {
    w.host.mouse_down(button, 0, x, y);
    w.host.mouse_up(button, 0, x, y);
  });
}

void HeadlessBackend::post_press(HeadlessWindow& w, double x, double y, int button) {
  post([&w, x, y, button] { w.host.mouse_down(button, 0, x, y); });
}

void HeadlessBackend::post_release(HeadlessWindow& w, double x, double y, int button) {
  post([&w, x, y, button] { w.host.mouse_up(button, 0, x, y); });
}

void HeadlessBackend::post_move(HeadlessWindow& w, int buttons, double x, double y) {
  post([&w, buttons, x, y] { w.host.mouse_move(buttons, 0, x, y); });
}

void HeadlessBackend::deliver_input() {
  while (!input_.empty() && !quit_) {
    auto event = std::move(input_.front());
    // Taken off the queue before it runs: a handler that pumps or opens a modal loop goes on with
    // the next event instead of repeating its own.
    input_.pop_front();
    event();
  }
}

std::optional<std::uint64_t> HeadlessBackend::next_due() const {
  std::optional<std::uint64_t> best;
  for (const auto& [id, t] : timers_)
    if (t.interval > 0 && (!best || t.due < *best)) best = t.due;
  return best;
}

bool HeadlessBackend::step() {
  deliver_input();
  if (quit_) return false;
  // The earliest due tick; ties go to the timer started first.
  auto best = timers_.end();
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    if (it->second.interval == 0) continue;
    if (best == timers_.end() || it->second.due < best->second.due ||
        (it->second.due == best->second.due && it->second.order < best->second.order))
      best = it;
  }
  if (best == timers_.end()) return false;
  now_ = std::max(now_, best->second.due);
  // Set before the tick runs, since the tick may erase the entry. Counting from the due time, not
  // from now_, keeps the rhythm: 150 with interval 50 is followed by 200.
  best->second.due += best->second.interval;
  auto tick = best->second.tick;  // the tick may cancel its own timer
  tick();
  return true;
}

// A tick due exactly at the target still runs. With one timer of 50 started at 0, advance(120)
// ticks at 50 and 100 and leaves the clock at 120. The next due time is looked up afresh in each
// round, as input and ticks may start or cancel timers.
void HeadlessBackend::advance(std::uint64_t ms) {
  const std::uint64_t target = now_ + ms;
  for (;;) {
    deliver_input();
    if (quit_) break;
    auto due = next_due();
    if (!due || *due > target) break;
    step();
  }
  // A tick may itself have advanced the clock past the target; it must not go back.
  if (!quit_) now_ = std::max(now_, target);
}

}  // namespace toolkit
