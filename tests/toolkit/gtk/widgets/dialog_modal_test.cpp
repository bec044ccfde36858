#include "toolkit/gtk/shown_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "toolkit/gtk/modal_script.h"

// After gtest: X.h defines None and Bool as macros.
#include <X11/Xutil.h>

#include "e2e/harness/x_input.h"
#include "e2e/harness/x_observer.h"

namespace {

using gtk_test::ChoiceDialog;
using gtk_test::ModalScript;
using gtk_test::SampleDialog;
using gtk_test::ShownDialog;

Window Xid(toolkit::Form& form) { return static_cast<Window>(form.hWnd()); }

// The window's top-level ancestor: itself, or the frame a window manager put it in.
Window TopLevel(Display* display, Window w) {
  for (;;) {
    Window root = 0, parent = 0;
    Window* kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(display, w, &root, &parent, &kids, &n)) return None;
    if (kids) XFree(kids);
    if (parent == root) return w;
    w = parent;
  }
}

// Where the window stands among the root's children, the bottom one first.
int StackPosition(Display* display, Window w) {
  const Window top = TopLevel(display, w);
  Window root = 0, parent = 0;
  Window* kids = nullptr;
  unsigned n = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &kids, &n)) return -1;
  int at = -1;
  for (unsigned i = 0; i < n; ++i)
    if (kids[i] == top) at = static_cast<int>(i);
  if (kids) XFree(kids);
  return at;
}

Window TransientFor(Display* display, Window w) {
  Window owner = None;
  if (!XGetTransientForHint(display, w, &owner)) return None;
  return owner;
}

// The choice dialog shown modally over the sample dialog, from the click
// handler of the sample's font button, as the program opens its font dialog.
class DialogModalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shown_ = std::make_unique<ShownDialog>(96);
    owner().font.Click = [this] {
      const struct Unwound {
        bool& flag;
        ~Unwound() { flag = true; }
      } unwound{left_handler_};
      choice().ShowModal(&owner());
      returned_ = true;
    };
  }
  void TearDown() override { shown_.reset(); }

  SampleDialog& owner() { return shown_->dialog(); }
  ChoiceDialog& choice() { return shown_->choice(); }
  e2e::XObserver& observer() { return shown_->observer(); }
  e2e::XInput& input() { return shown_->input(); }
  Display* display() { return observer().display(); }

  // Opens the dialog with a click on the owner's button, runs the script
  // inside its loop, and waits for the handler to be done.
  ::testing::AssertionResult run_modal(std::vector<ModalScript::Step> steps) {
    ModalScript script(shown_->backend(), choice(), std::move(steps));
    shown_->click(owner().font);
    if (!shown_->pump_until([&] { return left_handler_; }))
      return ::testing::AssertionFailure() << "the dialog never opened";
    if (!script.failure().empty()) return ::testing::AssertionFailure() << script.failure();
    return ::testing::AssertionSuccess();
  }

  // The dialog is up, with the keyboard.
  ModalScript::Step come_up() {
    return {"the dialog comes up", [this] { return shown_->up(choice()); }, nullptr};
  }

  std::unique_ptr<ShownDialog> shown_;
  bool returned_ = false;
  bool left_handler_ = false;
};

TEST_F(DialogModalTest, TheOwnerTakesNoInputWhileTheDialogIsUp) {
  Window transient_for = None;
  bool modal_state = false;
  int owner_position = -1, dialog_position = -1;
  ASSERT_TRUE(run_modal({
      come_up(),
      {"a click on the owner's button, its text box and its close box, then on the dialog", nullptr,
       [&] {
         transient_for = TransientFor(display(), Xid(choice()));
         modal_state = observer().has_state(Xid(choice()), "_NET_WM_STATE_MODAL");
         shown_->click(owner().add);
         shown_->click(owner().word);
         input().key("a");
         input().close_box(Xid(owner()));
         shown_->click(choice().preview);
       }},
      {"the dialog's button takes its click", [&] { return choice().preview_clicks == 1; },
       [&] {
         owner_position = StackPosition(display(), Xid(owner()));
         dialog_position = StackPosition(display(), Xid(choice()));
         input().key("Escape");
       }},
  }));
  EXPECT_TRUE(returned_);
  EXPECT_EQ(transient_for, Xid(owner()));
  EXPECT_TRUE(modal_state);
  EXPECT_GT(dialog_position, owner_position) << "a click on the owner does not raise it above";
  EXPECT_EQ(owner().add_clicks, 0);
  EXPECT_EQ(owner().word.Text(), "");
  EXPECT_FALSE(shown_->runtime().ended()) << "the owner's close box ended the program";
  EXPECT_EQ(choice().cancel_clicks, 1);
  EXPECT_EQ(choice().sample.Text(), "") << "nothing typed went anywhere";
}

// However the dialog closes, ShowModal returns, the dialog is nobody's any
// more, and the owner has the keyboard focus again and takes input.
TEST_F(DialogModalTest, ClosingTheDialogReturnsAndHandsTheFocusBack) {
  struct Case {
    const char* how;
    std::function<void()> close;
    int ChoiceDialog::*count;
  };
  const Case cases[] = {
      {"Return", [this] { input().key("Return"); }, &ChoiceDialog::ok_clicks},
      {"Escape", [this] { input().key("Escape"); }, &ChoiceDialog::cancel_clicks},
      {"the close box", [this] { input().close_box(Xid(choice())); }, &ChoiceDialog::close_boxes},
      {"a click on OK", [this] { shown_->click(choice().ok); }, &ChoiceDialog::ok_clicks},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    returned_ = left_handler_ = false;
    const int before = choice().*c.count;
    ASSERT_TRUE(run_modal({come_up(), {c.how, nullptr, c.close}}));
    EXPECT_TRUE(returned_);
    EXPECT_EQ(choice().*c.count, before + 1);
    EXPECT_FALSE(choice().Visible());
    EXPECT_TRUE(shown_->pump_until([&] { return shown_->up(owner()); }))
        << "the owner does not have the focus back\n"
        << observer().describe();
    EXPECT_EQ(TransientFor(display(), Xid(choice())), static_cast<Window>(None));
    const int add_clicks = owner().add_clicks;
    shown_->click(owner().add);
    EXPECT_TRUE(shown_->pump_until([&] { return owner().add_clicks == add_clicks + 1; }));
  }
}

// The dialog's own widgets work as usual inside the loop: a check box, the
// drop-down list's popup, typed text.
TEST_F(DialogModalTest, TheDialogsControlsWorkInsideTheLoop) {
  ASSERT_TRUE(run_modal({
      come_up(),
      {"a click on a check box and on the drop-down list", nullptr,
       [&] {
         shown_->click(choice().underline);
         shown_->click(choice().size);
       }},
      {"the list's popup opens", [&] { return shown_->list_entry(choice().size, 5); },
       [&] { shown_->click(shown_->list_entry(choice().size, 5)); }},
      {"the entry is chosen",
       [&] { return choice().size.ListIndex() == 5 && !shown_->list_open(choice().size); },
       [&] {
         shown_->click(choice().sample);
         input().key("a");
         input().key("b");
       }},
      {"the text is typed", [&] { return choice().sample.Text() == "ab"; },
       [&] { input().key("Return"); }},
  }));
  EXPECT_EQ(choice().underline.Value(), toolkit::kChecked);
  EXPECT_EQ(choice().underline_clicks, 1);
  EXPECT_EQ(choice().size_clicks, 1);
  EXPECT_EQ(choice().ok_clicks, 1);
}

// A message box from a handler of the dialog stays above it and hands the
// keyboard back when it closes, as the dialog does to its owner.
TEST_F(DialogModalTest, AMessageBoxOverTheDialogHandsTheKeyboardBack) {
  choice().preview.Click = [this] {
    ++choice().preview_clicks;
    shown_->runtime().MsgBox("サイズには数値を入力してください。");
  };
  std::vector<Window> message;
  Window transient_for = None;
  ASSERT_TRUE(run_modal({
      come_up(),
      {"a click that opens a message box", nullptr, [&] { shown_->click(choice().preview); }},
      {"the message box comes up",
       [&] {
         message = observer().find_viewable("sorazumi");
         return !message.empty() && observer().has_focus(message[0]);
       },
       [&] {
         transient_for = TransientFor(display(), message[0]);
         input().key("Return");
       }},
      {"the dialog has the keyboard again",
       [&] { return observer().find_viewable("sorazumi").empty() && shown_->up(choice()); },
       [&] { input().key("Escape"); }},
  }));
  EXPECT_EQ(transient_for, Xid(choice()));
  EXPECT_EQ(choice().preview_clicks, 1);
  EXPECT_EQ(choice().cancel_clicks, 1) << "Escape reached the dialog";
}

TEST_F(DialogModalTest, TheLoopEndsAtOnceWhenTheProgramEnds) {
  toolkit::Runtime& runtime = shown_->runtime();
  ASSERT_TRUE(run_modal({
      come_up(),
      {"a handler ends the program", nullptr, [&] { runtime.dispatch([&] { runtime.End(); }); }},
  }));
  EXPECT_TRUE(left_handler_);
  EXPECT_FALSE(returned_) << "the handler that opened the dialog is unwound";
  EXPECT_TRUE(runtime.ended());
}

// Inside the modal loop, a drag on the picture reaches its handlers in the
// picture's own pixels, wherever the pointer goes once pressed, and what they
// draw shows while the drag goes on.
TEST_F(DialogModalTest, ADragOnThePictureFollowsThePointerAndShowsAtOnce) {
  const toolkit::PixelRect pic = choice().spectrum.pixel_rect();
  const toolkit::PixelRect ok = SampleDialog::window_rect(choice().ok);
  e2e::Rect client;
  auto inked = [&](int x, int y) {
    const e2e::Rgb at =
        observer().screenshot({client.x + pic.x + x, client.y + pic.y + y, 1, 1}).at(0, 0);
    return at.r == 0x00 && at.g == 0x30 && at.b == 0xC0;
  };
  ASSERT_TRUE(run_modal({
      come_up(),
      {"a press on the picture, a move within it", nullptr,
       [&] {
         client = shown_->client(choice());
         input().move(client.x + pic.x + 10, client.y + pic.y + 20);
         input().button_down(1);
         input().move(client.x + pic.x + 40, client.y + pic.y + 30);
       }},
      {"the move, drawn", [&] { return choice().moves.size() == 1 && inked(40, 30); },
       // Over the OK button, then out of the window, and back over OK to let go. Each move
       // is taken in before the next, or GTK merges them into one on a busy machine.
       [&] { input().move(client.x + ok.x + 5, client.y + ok.y + 5); }},
      {"the move over OK", [&] { return choice().moves.size() == 2; },
       [&] { input().move(client.x + ok.x + 5, client.y + client.height + 30); }},
      {"the move out of the window", [&] { return choice().moves.size() == 3; },
       [&] { input().move(client.x + ok.x + 6, client.y + ok.y + 6); }},
      {"the move back over OK", [&] { return choice().moves.size() == 4; },
       [&] {
         input().button_up(1);
         shown_->click(choice().preview);
       }},
      {"the click after the release", [&] { return choice().preview_clicks == 1; },
       [&] { input().key("Escape"); }},
  }));
  using Point = ChoiceDialog::Point;
  EXPECT_EQ(choice().downs, (std::vector<Point>{{1, 10, 20}}));
  const float ok_x = static_cast<float>(ok.x + 5 - pic.x);
  const float ok_y = static_cast<float>(ok.y + 5 - pic.y);
  const std::vector<Point>& moves = choice().moves;
  ASSERT_EQ(moves.size(), 4u);
  EXPECT_EQ(moves[0], (Point{1, 40, 30}));
  EXPECT_EQ(moves[1], (Point{1, ok_x, ok_y})) << "over a button, still the picture's";
  EXPECT_EQ(moves[2], (Point{1, ok_x, static_cast<float>(client.height + 30 - pic.y)}))
      << "out of the window, still the picture's";
  EXPECT_EQ(moves[3], (Point{1, ok_x + 1, ok_y + 1}));
  EXPECT_EQ(choice().ok_clicks, 0) << "the release over OK is the drag's";
  EXPECT_EQ(choice().spectrum_clicks, 0) << "let go off the picture: no click on it";
}

}  // namespace
