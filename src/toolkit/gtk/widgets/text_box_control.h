#pragma once
#include "toolkit/gtk/handles.h"
#include "toolkit/gtk/widgets/gtk_control.h"

namespace toolkit::gtk {

// A one-line text box. It reports the user's edits and selection moves, each
// once, in characters; what the form sets is not reported back. The selection
// is the form's while the box does not have the focus: GTK's changes to it
// then (another widget taking the primary selection) are undone when the focus
// comes back.
class TextBoxControl : public GtkControl {
 public:
  explicit TextBoxControl(const ControlSite& site);
  void grab_focus() override;
  void set_text(const std::string& text) override;
  void set_selection(int start, int length) override;

 private:
  struct State {
    std::string text;
    int start = 0;
    int length = 0;
    bool operator==(const State&) const = default;
  };

  static void OnChanged(GtkEditable*, gpointer self);
  static void OnSelectionMoved(GObject*, GParamSpec*, gpointer self);
  static gboolean ReportMove(gpointer self);
  static gboolean OnFocusIn(GtkWidget*, GdkEventFocus*, gpointer self);

  State shown() const;
  void report(const State& now);
  void restore_selection();

  State known_;          // what the form holds, as far as this box knows
  SourceId moved_idle_;  // a selection move waiting for GTK to finish it
  SignalConnection changed_;
  SignalConnection cursor_moved_;
  SignalConnection bound_moved_;
  SignalConnection focus_in_;
};

}  // namespace toolkit::gtk
