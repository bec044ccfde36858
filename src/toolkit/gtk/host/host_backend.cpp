/*
 * Wraps the GTK backend so that the program draws into a window it does not own. The loop, timers,
 * colours and title searches go to the wrapped backend, while the screen's size, the one window
 * and the message boxes are answered here. Termination signals and the destruction of the host's
 * window meet in end_requested, and a resize is passed on to the callback.
 */
#include "toolkit/gtk/host/host_backend.h"

#include <gdk/gdkx.h>
#include <glib-unix.h>

#include <csignal>

#include "report/log.h"

#include "toolkit/gtk/core/gtk_native_window.h"
#include "toolkit/gtk/handles.h"
#include "toolkit/gtk/host/foreign_window.h"
#include "toolkit/gtk/host/host_native_window.h"
#include "toolkit/gtk/loop_state.h"
#include "toolkit/gtk/x11/gtk_backend.h"

namespace toolkit {

namespace {

class GtkHostBackend final : public HostBackend, private gtk::ForeignWindow::Observer {
 public:
  GtkHostBackend(std::unique_ptr<Backend> gtk, std::optional<unsigned long> window)
      : gtk_(std::move(gtk)), loop_(std::make_shared<gtk::LoopState>()) {
    // The signals first: once the host's window hears of us, the host may
    // end us at any moment.
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
      signal_sources_.emplace_back(g_unix_signal_add(signal, &GtkHostBackend::OnSignal, this));
    // Needs the display already open, which holds because the GTK backend is made before this
    // constructor runs.
    GdkDisplay* display = gdk_display_get_default();
    const Window xid =
        window ? static_cast<Window>(*window) : DefaultRootWindow(GDK_DISPLAY_XDISPLAY(display));
    try {
      window_ = std::make_unique<gtk::ForeignWindow>(display, xid);
    } catch (const gtk::ForeignWindowError& e) {
      signal_sources_.clear();
      // Callers see only the error type of the public header, not the one of the X window class.
      throw HostWindowError(e.what());
    }
    window_->add_observer(*this);
  }
  ~GtkHostBackend() override {
    window_->remove_observer(*this);
    signal_sources_.clear();
  }

  void on_end_request(std::function<void()> end) override { end_ = std::move(end); }
  void on_resized(std::function<void()> resized) override { resized_ = std::move(resized); }

  ScreenMetrics screen() const override {
    ScreenMetrics m = gtk_->screen();  // its resolution
    m.width_px = window_->width();
    m.height_px = window_->height();
    m.scales_to_fit = true;
    return m;
  }

  void run() override { gtk_->run(); }
  void pump() override { gtk_->pump(); }
  void run_until(const std::function<bool()>& done) override { gtk_->run_until(done); }
  void quit() override {
    // The native window shares this state, so it is marked before the loop is told to stop.
    loop_->quitting = true;
    gtk_->quit();
  }
  TimerId register_timer(unsigned interval_ms, std::function<void()> tick) override {
    return gtk_->register_timer(interval_ms, std::move(tick));
  }
  void cancel_timer(TimerId id) override { gtk_->cancel_timer(id); }

  std::unique_ptr<NativeWindow> create_window(WindowHost& host, WindowStyle style) override {
    // The host's window holds the display and nothing else: a dialog could
    // not come up over the host anyway.
    if (style != WindowStyle::Borderless || windows_ > 0)
      throw gtk::WindowError("a screen-saver host's window holds the display alone");
    // Counted up and never down: a second call throws even after the first window is gone.
    ++windows_;
    // The new window refers to *window_ and unregisters from it when destroyed, so it must go
    // before this backend does.
    return std::make_unique<gtk::HostNativeWindow>(host, *window_, loop_);
  }

  void message_box(const std::string& text, const std::string& title) override {
    // No box can come up over the host's window: the text goes to the log.
    report::Log(report::Level::kError, title.empty() ? text : title + ": " + text);
  }
  // Nobody can answer over the host's window: the question is told and answered no.
  bool question_box(const std::string& text, const std::string& title, const std::string&,
                    const std::string& no) override {
    // With title "Save", text "Replace?" and no "Cancel", the log reads "Save: Replace? (Cancel)".
    report::Log(report::Level::kError,
                (title.empty() ? text : title + ": " + text) + " (" + no + ")");
    return false;
  }

  bool find_top_level_window(const std::string& title) override {
    return gtk_->find_top_level_window(title);
  }
  std::optional<Color> system_color(int index) const override { return gtk_->system_color(index); }

 private:
  static gboolean OnSignal(gpointer self) {
    static_cast<GtkHostBackend*>(self)->end_requested();
    // GLib calls this from the main loop, not inside the signal handler, so the callback may do
    // ordinary work. The source stays, so a repeated signal asks again.
    return G_SOURCE_CONTINUE;
  }
  void end_requested() {
    // A signal or the window's end may come before a callback is registered; the loop is then
    // simply quit.
    if (end_)
      end_();
    else
      quit();
  }
  void window_resized() override {
    if (resized_) resized_();
  }
  void window_destroyed() override { end_requested(); }

  // Declared first and so destroyed last: the foreign window still uses the display while it is
  // released.
  std::unique_ptr<Backend> gtk_;
  std::shared_ptr<gtk::LoopState> loop_;
  std::vector<gtk::SourceId> signal_sources_;
  std::unique_ptr<gtk::ForeignWindow> window_;
  int windows_ = 0;
  std::function<void()> end_;
  std::function<void()> resized_;
};

}  // namespace

std::unique_ptr<HostBackend> MakeHostBackend(int& argc, char**& argv,
                                             std::optional<unsigned long> window) {
  // GTK is started while the arguments are evaluated, so a missing display throws before any
  // window is looked up.
  return std::make_unique<GtkHostBackend>(MakeGtkBackend(argc, argv), window);
}

}  // namespace toolkit
