// Before any X header: X.h defines ShiftMask as a macro.
#include "toolkit/gtk/gtk_test_support.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <utility>

#include "e2e/harness/x_input.h"
#include "e2e/harness/x_observer.h"
#include "support/scoped_locale.h"
#include "toolkit/gtk/shown_dialog.h"

namespace {

using gtk_test::Server;

// The GtkMessageDialog of this process with that title, if one is shown.
GtkMessageDialog* FindDialog(const std::string& title) {
  GList* windows = gtk_window_list_toplevels();
  GtkMessageDialog* found = nullptr;
  for (GList* l = windows; l; l = l->next) {
    GtkWindow* w = GTK_WINDOW(l->data);
    if (GTK_IS_MESSAGE_DIALOG(w) && gtk_widget_get_visible(GTK_WIDGET(w)) &&
        title == (gtk_window_get_title(w) ? gtk_window_get_title(w) : ""))
      found = GTK_MESSAGE_DIALOG(w);
  }
  g_list_free(windows);
  return found;
}

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = gtk_test::NewBackend();
    observer_ = std::make_unique<e2e::XObserver>(Server().display_name());
    input_ = std::make_unique<e2e::XInput>(observer_->connection());
  }

  std::unique_ptr<toolkit::Backend> backend_;
  std::unique_ptr<e2e::XObserver> observer_;
  std::unique_ptr<e2e::XInput> input_;
};

TEST_F(MessageBoxTest, ShowsTextCentredAndReturnClosesIt) {
  std::string text_seen;
  bool default_is_ok = false;
  e2e::Rect where;
  bool pressed = false;
  // Ticks keep running inside the modal loop: look at the dialog from there.
  const auto timer = backend_->register_timer(20, [&] {
    if (pressed) return;
    GtkMessageDialog* dialog = FindDialog("お知らせ");
    auto xwindow = observer_->find_viewable("お知らせ");
    if (!dialog || xwindow.empty() || !observer_->has_focus(xwindow[0])) return;
    gchar* text = nullptr;
    g_object_get(dialog, "text", &text, nullptr);
    text_seen = text ? text : "";
    g_free(text);
    GtkWidget* ok = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    default_is_ok = ok && gtk_widget_has_default(ok);
    where = observer_->geometry(xwindow[0]);
    pressed = true;
    input_->key("Return");
  });
  backend_->message_box("データファイルがありません", "お知らせ");
  backend_->cancel_timer(timer);
  EXPECT_TRUE(pressed);
  EXPECT_EQ(text_seen, "データファイルがありません");
  EXPECT_TRUE(default_is_ok);
  // Centred on the screen; a window manager centres its frame, which puts the
  // client area a title bar lower.
  const double slack = gtk_test::WithWindowManager() ? 32.0 : 2.0;
  EXPECT_NEAR(where.x + where.width / 2.0, Server().width() / 2.0, slack) << where;
  EXPECT_NEAR(where.y + where.height / 2.0, Server().height() / 2.0, slack) << where;
  gtk_test::PumpFor(*backend_, std::chrono::milliseconds(50));
  EXPECT_TRUE(observer_->find_viewable("お知らせ").empty());
}

// A shown box's size, and where its text and its button stand in it, in
// screen pixels.
struct BoxLayout {
  e2e::Rect window;
  GtkAllocation text{};
  GtkAllocation button{};
};

BoxLayout ShowAndMeasure(toolkit::Backend& backend, e2e::XObserver& observer, e2e::XInput& input,
                         double dpi) {
  const gtk_test::ScreenResolution resolution(dpi);
  BoxLayout layout;
  bool measured = false;
  const auto timer = backend.register_timer(20, [&] {
    if (measured) return;
    GtkMessageDialog* dialog = FindDialog("お知らせ");
    auto xwindow = observer.find_viewable("お知らせ");
    if (!dialog || xwindow.empty() || !observer.has_focus(xwindow[0])) return;
    GtkWidget* ok = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    GtkWidget* area = gtk_message_dialog_get_message_area(dialog);
    GList* labels = gtk_container_get_children(GTK_CONTAINER(area));
    gtk_widget_get_allocation(GTK_WIDGET(labels->data), &layout.text);
    g_list_free(labels);
    gtk_widget_get_allocation(ok, &layout.button);
    layout.window = observer.geometry(xwindow[0]);
    measured = true;
    input.key("Return");
  });
  backend.message_box("縦書き用フォント（頭が＠）を選んでください", "お知らせ");
  backend.cancel_timer(timer);
  EXPECT_TRUE(measured) << dpi;
  return layout;
}

// At twice the resolution the box is twice as large in every part, its
// margins as well as its text, as the dialogs are.
TEST_F(MessageBoxTest, GrowsWithTheResolutionAsTheDialogsDo) {
  const BoxLayout at96 = ShowAndMeasure(*backend_, *observer_, *input_, 96);
  const BoxLayout at192 = ShowAndMeasure(*backend_, *observer_, *input_, 192);
  const auto twice = [](int small, int large, const char* what) {
    EXPECT_NEAR(large, 2 * small, 2 + small / 25) << what;
  };
  // The text's own width follows the font's hinting at each size.
  EXPECT_NEAR(at192.text.width, 2 * at96.text.width, at96.text.width / 10);
  twice(at96.window.width - at96.text.width, at192.window.width - at192.text.width,
        "margins beside the text");
  twice(at96.window.height, at192.window.height, "height");
  twice(at96.text.x, at192.text.x, "text from the left");
  twice(at96.text.y, at192.text.y, "text from the top");
  twice(at96.text.height, at192.text.height, "text height");
  twice(at96.button.height, at192.button.height, "button height");
  twice(at96.window.height - at96.button.y - at96.button.height,
        at192.window.height - at192.button.y - at192.button.height, "button from the bottom");
  twice(at96.button.y - at96.text.y - at96.text.height,
        at192.button.y - at192.text.y - at192.text.height, "button below the text");
}

// The box's style sheet is a machine's text: a locale that writes decimals
// with a comma must not turn a scaled font size into one GTK refuses.
TEST_F(MessageBoxTest, ScalesInALocaleThatWritesDecimalsWithAComma) {
  const BoxLayout plain = ShowAndMeasure(*backend_, *observer_, *input_, 120);
  for (const char* name : testing_support::kCommaDecimalLocales) {
    const testing_support::ScopedLocale locale(LC_ALL, name);
    ASSERT_TRUE(locale.ok()) << name << " is not generated";
    const BoxLayout comma = ShowAndMeasure(*backend_, *observer_, *input_, 120);
    EXPECT_EQ(comma.window.width, plain.window.width) << name;
    EXPECT_EQ(comma.window.height, plain.window.height) << name;
  }
}

TEST_F(MessageBoxTest, AClickOnOkClosesIt) {
  bool clicked = false;
  const auto timer = backend_->register_timer(20, [&] {
    if (clicked) return;
    GtkMessageDialog* dialog = FindDialog("お知らせ");
    auto xwindow = observer_->find_viewable("お知らせ");
    if (!dialog || xwindow.empty()) return;
    GtkWidget* ok = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    ASSERT_NE(ok, nullptr);
    GtkAllocation a;
    gtk_widget_get_allocation(ok, &a);
    int x = 0, y = 0;
    gtk_widget_translate_coordinates(ok, GTK_WIDGET(dialog), a.width / 2, a.height / 2, &x, &y);
    const e2e::Rect client = observer_->geometry(xwindow[0]);
    clicked = true;
    input_->click(client.x + x, client.y + y);
  });
  backend_->message_box("データファイルがありません", "お知らせ");
  backend_->cancel_timer(timer);
  EXPECT_TRUE(clicked);
  gtk_test::PumpFor(*backend_, std::chrono::milliseconds(50));
  EXPECT_TRUE(observer_->find_viewable("お知らせ").empty());
}

// Opened by a handler inside a pump, its loop is no part of the pump: timers
// go on ticking at their pace, not once.
TEST_F(MessageBoxTest, TimersTickInsideOneOpenedDuringAPump) {
  int ticks = 0;
  bool watchdog_fired = false;
  // The fifth tick closes the box: only ticks that go on inside it get there.
  const auto ticker = backend_->register_timer(10, [&] {
    if (++ticks < 5) return;
    if (GtkMessageDialog* d = FindDialog("お知らせ"))
      gtk_dialog_response(GTK_DIALOG(d), GTK_RESPONSE_OK);
  });
  // Closes the box should the ticks stop.
  struct Watchdog {
    guint id;
    ~Watchdog() { g_source_remove(id); }
  } watchdog{g_timeout_add(
      3000,
      [](gpointer fired) -> gboolean {
        *static_cast<bool*>(fired) = true;
        if (GtkMessageDialog* d = FindDialog("お知らせ"))
          gtk_dialog_response(GTK_DIALOG(d), GTK_RESPONSE_OK);
        return G_SOURCE_CONTINUE;
      },
      &watchdog_fired)};
  bool opened = false;
  const auto opener = backend_->register_timer(10, [&] {
    if (std::exchange(opened, true)) return;
    backend_->message_box("データファイルがありません", "お知らせ");
  });
  gtk_test::PumpUntil(*backend_, [&] { return opened && !FindDialog("お知らせ"); });
  backend_->cancel_timer(opener);
  backend_->cancel_timer(ticker);
  EXPECT_FALSE(watchdog_fired) << ticks << " ticks";
  EXPECT_GE(ticks, 5);
}

TEST_F(MessageBoxTest, QuitClosesIt) {
  bool shown = false;
  backend_->register_timer(20, [&] {
    if (!observer_->find_viewable("quit me").empty()) {
      shown = true;
      backend_->quit();
    }
  });
  backend_->message_box("bye", "quit me");
  EXPECT_TRUE(shown);
  auto other = gtk_test::NewBackend();
  gtk_test::PumpFor(*other, std::chrono::milliseconds(50));
  EXPECT_TRUE(observer_->find_viewable("quit me").empty());
}

TEST_F(MessageBoxTest, AfterQuitNothingShows) {
  backend_->quit();
  backend_->message_box("never", "not shown");
  EXPECT_TRUE(observer_->find_windows("not shown").empty());
}

}  // namespace
