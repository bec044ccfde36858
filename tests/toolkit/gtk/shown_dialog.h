#pragma once
#include <gtk/gtk.h>

#include <memory>

#include "e2e/harness/rect.h"
#include "support/temp_dir.h"
#include "toolkit/gtk/choice_dialog.h"
#include "toolkit/gtk/gtk_test_support.h"
#include "toolkit/gtk/sample_dialog.h"
#include "toolkit/runtime.h"

namespace e2e {
class XInput;
class XObserver;
}  // namespace e2e

namespace gtk_test {

// The screen's resolution as GTK reports it, for as long as this lives.
class ScreenResolution {
 public:
  explicit ScreenResolution(double dpi);
  ScreenResolution(const ScreenResolution&) = delete;
  ScreenResolution& operator=(const ScreenResolution&) = delete;
  ~ScreenResolution();

 private:
  double before_;
};

// The sample dialog over the GTK backend, shown at the screen's resolution
// `dpi` with the keyboard focus; the choice dialog beside it, made but not
// shown; and ways to find their widgets. Calls that take a control find its
// form's window.
class ShownDialog {
 public:
  explicit ShownDialog(double dpi);
  ShownDialog(const ShownDialog&) = delete;
  ShownDialog& operator=(const ShownDialog&) = delete;
  ~ShownDialog();

  toolkit::Backend& backend() { return *backend_; }
  toolkit::Runtime& runtime() { return *runtime_; }
  SampleDialog& dialog() { return *dialog_; }
  ChoiceDialog& choice() { return *choice_; }
  e2e::XObserver& observer() { return *observer_; }
  e2e::XInput& input() { return *input_; }

  // Shows a form on its own and waits until it is up.
  void show(toolkit::Form& form);
  // Whether it is on the screen at its place with the keyboard focus.
  bool up(toolkit::Form& form);

  // A form's window (the sample dialog's by default) and a control's widget
  // (for a list, the scrolled window).
  GtkWidget* window() const { return window(*dialog_); }
  GtkWidget* window(toolkit::Form& form) const;
  GtkWidget* widget(const toolkit::WidgetControl& c) const;
  // The widget inside it that takes the focus (a list's tree view, a
  // drop-down list's button).
  GtkWidget* focus_widget(const toolkit::WidgetControl& c) const;
  // Where a widget is allocated, in its window's client area.
  toolkit::PixelRect in_window(GtkWidget* widget) const;
  // A form's client area in root coordinates.
  e2e::Rect client() { return client(*dialog_); }
  e2e::Rect client(toolkit::Form& form);
  // Clicks the point (x, y) of a client area with XTest.
  void click_at(int x, int y) { click_at(*dialog_, x, y); }
  void click_at(toolkit::Form& form, int x, int y);
  // Clicks the middle of a control.
  void click(const toolkit::WidgetControl& c);
  // Clicks the middle of a mapped widget, in whatever window it lies.
  void click(GtkWidget* widget);
  // Whether a drop-down list's popup is open, and an entry of it (its menu
  // item) once it is on the screen; null otherwise.
  bool list_open(const toolkit::ComboBox& c) const;
  GtkWidget* list_entry(const toolkit::ComboBox& c, int index) const;
  bool pump_until(const std::function<bool()>& done);
  void settle();

 private:
  std::unique_ptr<toolkit::Backend> backend_;
  ScreenResolution resolution_;
  testing_support::TempDir folder_;
  std::unique_ptr<toolkit::Runtime> runtime_;
  std::unique_ptr<SampleDialog> dialog_;
  std::unique_ptr<ChoiceDialog> choice_;
  std::unique_ptr<e2e::XObserver> observer_;
  std::unique_ptr<e2e::XInput> input_;
};

// A widget of that name at or below `root`, internal children included.
GtkWidget* FindNamed(GtkWidget* root, const std::string& name);

}  // namespace gtk_test
