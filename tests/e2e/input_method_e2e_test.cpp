// Japanese typed as Japanese users type it: through an input method (ibus
// with Anthy), romaji composed in place, converted with the space bar and
// committed with Return, on a real X server with real keys. A plain GTK entry
// in the same session is the measure: the program's boxes do what it does.
#include <X11/Xatom.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/harness/accessibility_bus.h"
#include "e2e/harness/input_method_session.h"
#include "e2e/harness/rgb_image.h"
#include "e2e/harness/wait.h"
#include "e2e_fixture.h"
#include "store/word_list_file.h"
#include "support/temp_dir.h"

#ifndef PLAIN_ENTRY
#error "PLAIN_ENTRY must name the plain GTK entry program"
#endif

namespace e2e {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using testing_support::ReadBytes;

constexpr char kSettingsTitle[] = "設定";
constexpr char kFontTitle[] = "フォント";
constexpr char kPlainTitle[] = "plain entry";
constexpr char kMessageTitle[] = "sorazumi";
constexpr char kBox[] = "追加する言葉";
constexpr char kHiragana[] = "あ";
constexpr auto kDeadline = seconds(60);
constexpr auto kPoll = milliseconds(100);

// A text property of the root window; empty while it is unset.
std::string RootText(XConnection& x, const char* property) {
  Atom type = None;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  std::string text;
  if (XGetWindowProperty(x.get(), x.root(), x.atom(property), 0, 1024, False, XA_STRING, &type,
                         &format, &n, &after, &data) == Success &&
      data) {
    if (type == XA_STRING && format == 8) text.assign(reinterpret_cast<const char*>(data), n);
    XFree(data);
  }
  return text;
}

// A program on the test's X server, an input method beside it and a screen
// reader's view of both.
class InputMethodTest : public ::testing::Test {
 protected:
  explicit InputMethodTest(bool window_manager, InputMethodOptions options = {})
      : t_(XServerOptions{.width = 1280, .height = 1024, .window_manager = window_manager}),
        options_(options) {}

  void SetUp() override {
    if (!AccessibilityBus::Available())
      GTEST_SKIP() << "AT-SPI unavailable (python3-gi, gir1.2-atspi-2.0, at-spi2-core)";
    if (!InputMethodSession::Available())
      GTEST_SKIP() << "no input method to type with (ibus, ibus-gtk3, ibus-anthy, dbus-x11)";
    reader_ = std::make_unique<AccessibilityBus>(t_.server());
    // The programs' session bus is the input method's, where nobody serves
    // the accessibility bus: they are told the reader's, once it is up.
    ASSERT_TRUE(WaitUntil(
        [&] { return !(a11y_bus_ = RootText(t_.observer().connection(), "AT_SPI_BUS")).empty(); },
        kDeadline, milliseconds(20)))
        << "the accessibility bus does not come up";
    ime_ = std::make_unique<InputMethodSession>(t_.server(), options_);
  }
  void TearDown() override {
    programs_.clear();
    ime_.reset();
    reader_.reset();
  }

  // What programs under test need to type through the input method and to
  // be read.
  std::map<std::string, std::string> program_env(
      const std::map<std::string, std::string>& extra = {}) const {
    auto env = ime_->environment();
    env["AT_SPI_BUS_ADDRESS"] = a11y_bus_;
    env.insert(extra.begin(), extra.end());
    return env;
  }
  Program& start_settings(const std::map<std::string, std::string>& extra_env = {}) {
    store::WriteWordList(t_.program_folder() / "Sorazumi", {"a"});
    programs_.push_back(t_.start({}, program_env(extra_env)));
    return *programs_.back();
  }
  Program& start_plain_entry() {
    programs_.push_back(
        std::make_unique<Program>(PLAIN_ENTRY, std::vector<std::string>{}, t_.program_folder(),
                                  t_.environment().variables(t_.server(), program_env())));
    return *programs_.back();
  }

  // Waits until a window shows with a control of this role and name.
  ::testing::AssertionResult readable(const std::string& title, const std::string& role,
                                      const std::string& name) {
    if (!t_.observer().wait_viewable(title, kDeadline))
      return ::testing::AssertionFailure() << "no window " << title << "; " << t_.mapped_titles();
    if (!WaitUntil([&] { return find(title, role, name).has_value(); }, kDeadline, kPoll)) {
      const auto nodes = reader_->window_nodes(title);
      return ::testing::AssertionFailure()
             << "no " << role << " " << name << " in " << title << ": "
             << (nodes ? std::to_string(nodes->size()) + " accessible objects" : "not exported");
    }
    return ::testing::AssertionSuccess();
  }
  std::optional<AccessibleNode> find(const std::string& title, const std::string& role,
                                     const std::string& name) const {
    const auto nodes = reader_->window_nodes(title);
    if (!nodes) return std::nullopt;
    for (const AccessibleNode& n : *nodes)
      if (n.role == role && (name.empty() || n.name == name)) return n;
    return std::nullopt;
  }
  AccessibleNode get(const std::string& title, const std::string& role, const std::string& name) {
    auto n = find(title, role, name);
    if (!n) throw std::runtime_error("no " + role + " " + name + " in " + title);
    return *n;
  }
  std::string text(const std::string& title, const std::string& name) const {
    const auto n = find(title, "text", name);
    return n ? n->text : "<no text box>";
  }
  void click(const AccessibleNode& n) {
    t_.input().click(n.extents.x + n.extents.width / 2, n.extents.y + n.extents.height / 2);
  }

  // Clicks into a text box and waits until the input method hears from it:
  // the focused input context's caret lies in the box. Gives the caret.
  Rect focus_box(const std::string& title, const std::string& name) {
    const AccessibleNode box = get(title, "text", name);
    click(box);
    std::optional<Rect> caret;
    const bool there = WaitUntil(
        [&] {
          caret = ime_->caret();
          return caret && box.extents.contains(caret->x, caret->y + caret->height / 2);
        },
        kDeadline, milliseconds(20));
    if (!there)
      throw std::runtime_error("the input method never heard from " + name + "\n" + log());
    return *caret;
  }
  // Waits until the caret that the focused box tells stands elsewhere than `was`.
  Rect caret_moved_from(const Rect& was) {
    std::optional<Rect> now;
    WaitUntil([&] { return (now = ime_->caret()) && *now != was; }, kDeadline, milliseconds(20));
    return now.value_or(was);
  }

  // Anthy's hiragana mode, turned on with its key in the focused box when it is off.
  void hiragana() {
    if (ime_->input_mode() == kHiragana) return;
    t_.input().chord("Control_L", "j");
    if (!WaitUntil([&] { return ime_->input_mode() == kHiragana; }, kDeadline, milliseconds(20)))
      throw std::runtime_error("anthy's hiragana mode does not come on\n" + log());
  }
  void keys(const std::string& letters) {
    for (char c : letters) t_.input().key(std::string(1, c));
  }
  std::string log() const { return ime_->log(); }

  ProgramTest t_;
  InputMethodOptions options_;
  std::unique_ptr<AccessibilityBus> reader_;
  std::string a11y_bus_;
  std::unique_ptr<InputMethodSession> ime_;
  std::vector<std::unique_ptr<Program>> programs_;
};

bool Printed(Program& p, const std::string& line) {
  return ("\n" + p.output()).find("\n" + line + "\n") != std::string::npos;
}

class InputMethodInSettingsTest : public InputMethodTest,
                                  public ::testing::WithParamInterface<bool> {
 protected:
  InputMethodInSettingsTest() : InputMethodTest(GetParam()) {}
};

TEST_P(InputMethodInSettingsTest, ASayingComposedInTheBoxIsCommittedThenAddedAndSavedInCp932) {
  // The harness first: the same keys give GTK's own entry 「心」, and Return
  // inside the composition does not press its default button.
  Program& plain = start_plain_entry();
  ASSERT_TRUE(readable(kPlainTitle, "text", ""));
  focus_box(kPlainTitle, "");
  hiragana();
  keys("kokoro");
  t_.input().key("space");
  t_.input().key("Return");
  ASSERT_TRUE(WaitUntil([&] { return Printed(plain, "text 心"); }, kDeadline, kPoll))
      << plain.output() << log();
  t_.input().key("Return");
  ASSERT_TRUE(WaitUntil([&] { return Printed(plain, "clicked"); }, kDeadline, kPoll))
      << plain.output();
  EXPECT_EQ(plain.output().find("clicked"), plain.output().rfind("clicked"))
      << "Return that commits presses nothing:\n"
      << plain.output();
  plain.kill();

  Program& program = start_settings();
  ASSERT_TRUE(readable(kSettingsTitle, "push button", "設定")) << program.output();
  const Rect empty = focus_box(kSettingsTitle, kBox);
  hiragana();
  keys("kokoro");
  t_.input().key("space");
  t_.input().key("Return");
  ASSERT_TRUE(WaitUntil([&] { return text(kSettingsTitle, kBox) == "心"; }, kDeadline, kPoll))
      << text(kSettingsTitle, kBox) << "\n"
      << program.output() << log();
  EXPECT_TRUE(program.running()) << program.output();
  EXPECT_EQ(t_.observer().find_viewable(kSettingsTitle).size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(t_.environment().config_home() / "ZUV" / "settings.ini"));

  // A full-width tilde after it, where the caret went.
  const Rect after_heart = caret_moved_from(empty);
  EXPECT_GT(after_heart.x, empty.x);
  t_.input().chord("Shift_L", "asciitilde");
  t_.input().key("Return");
  ASSERT_TRUE(WaitUntil([&] { return text(kSettingsTitle, kBox) == "心～"; }, kDeadline, kPoll))
      << text(kSettingsTitle, kBox);
  const Rect after_tilde = caret_moved_from(after_heart);
  EXPECT_GT(after_tilde.x, after_heart.x);

  // The candidates stand where the composition began, at the caret.
  keys("kokoro");
  t_.input().key("space");
  t_.input().key("space");
  ASSERT_TRUE(WaitUntil([&] { return ime_->candidates_shown(); }, kDeadline, milliseconds(20)))
      << log();
  const std::optional<Rect> at = ime_->caret();
  ASSERT_TRUE(at) << log();
  EXPECT_EQ(at->x, after_tilde.x) << log();
  EXPECT_EQ(at->y, after_tilde.y) << log();
  SaveArtifact(t_.observer().screenshot(),
               std::string("composition_") + (GetParam() ? "openbox" : "no_wm"));
  // Cancelled: the conversion, then the reading.
  t_.input().key("Escape");
  t_.input().key("Escape");

  click(get(kSettingsTitle, "push button", "追加"));
  ASSERT_TRUE(WaitUntil(
      [&] {
        const auto cell = find(kSettingsTitle, "table cell", "心～");
        return cell && text(kSettingsTitle, kBox).empty();
      },
      kDeadline, kPoll))
      << text(kSettingsTitle, kBox);
  click(get(kSettingsTitle, "push button", "設定"));
  ASSERT_TRUE(ExitsWith(program, 0, kDeadline));
  // 心 is 0x90 0x53 in code page 932 and ～ (FULLWIDTH TILDE) 0x81 0x60.
  EXPECT_EQ(ReadBytes(t_.program_folder() / "Sorazumi"), "2\r\n\"a\"\r\n\"\x90\x53\x81\x60\"\r\n");
}

INSTANTIATE_TEST_SUITE_P(WindowManager, InputMethodInSettingsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Openbox" : "NoWm"; });

// ibus takes keys before any widget does (a key snooper) unless told not to;
// then they go the way of other input methods', the focused widget's first.
class InputMethodInFontDialogTest : public InputMethodTest,
                                    public ::testing::WithParamInterface<bool> {
 protected:
  InputMethodInFontDialogTest() : InputMethodTest(true) {}
  std::map<std::string, std::string> key_path() const {
    if (GetParam()) return {};
    return {{"IBUS_DISABLE_SNOOPER", "1"}};
  }
};

TEST_P(InputMethodInFontDialogTest,
       ReturnEscapeAndTabInsideACompositionAreTheInputMethodsInEveryField) {
  Program& program = start_settings(key_path());
  ASSERT_TRUE(readable(kSettingsTitle, "push button", "font")) << program.output();
  click(get(kSettingsTitle, "push button", "font"));
  // The reminder first, closed with Return through the input method too.
  const auto reminder = t_.observer().wait_viewable(kMessageTitle, kDeadline);
  ASSERT_TRUE(reminder) << t_.mapped_titles();
  ASSERT_TRUE(WaitUntil([&] { return t_.observer().has_focus(*reminder); }, kDeadline));
  t_.input().key("Return");
  ASSERT_TRUE(readable(kFontTitle, "push button", "OK")) << program.output();
  const std::optional<Window> font = t_.observer().wait_viewable(kFontTitle, kDeadline);
  ASSERT_TRUE(font);

  for (const char* field : {"フォント名", "スタイル", "サイズ"}) {
    SCOPED_TRACE(field);
    focus_box(kFontTitle, field);
    hiragana();
    // Over the whole text: the composition takes the selection's place.
    t_.input().chord("Control_L", "a");
    keys("kokoro");
    // Escape ends the composition and closes nothing: what follows is
    // composed afresh, in the same dialog.
    t_.input().key("Escape");
    keys("a");
    // Return commits and presses no OK.
    t_.input().key("Return");
    ASSERT_TRUE(WaitUntil([&] { return text(kFontTitle, field) == "あ"; }, kDeadline, kPoll))
        << text(kFontTitle, field) << "\n"
        << log();
    // Tab is Anthy's too (it predicts), and the field keeps the focus: what
    // Return commits lands behind the あ.
    keys("kokoro");
    t_.input().key("Tab");
    t_.input().key("Return");
    ASSERT_TRUE(WaitUntil(
        [&] {
          const std::string now = text(kFontTitle, field);
          return now.starts_with("あ") && now.size() > std::string("あ").size();
        },
        kDeadline, kPoll))
        << text(kFontTitle, field) << "\n"
        << log();
    EXPECT_TRUE(t_.observer().viewable(*font));
    EXPECT_TRUE(t_.observer().find_viewable(kMessageTitle).empty()) << "OK refused the face";
  }
  // Outside a composition, Escape is the dialog's again: Cancel.
  t_.input().key("Escape");
  EXPECT_TRUE(WaitUntil([&] { return !t_.observer().viewable(*font); }, kDeadline));
  EXPECT_TRUE(program.running());
}

INSTANTIATE_TEST_SUITE_P(KeyPath, InputMethodInFontDialogTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Snooper" : "Widgets"; });

// Anthy set to commit what the focus leaves, as Mozc does by default.
class InputMethodFocusTest : public InputMethodTest {
 protected:
  InputMethodFocusTest() : InputMethodTest(false, {.commit_on_focus_out = true}) {}
};

TEST_F(InputMethodFocusTest, ACompositionTheFocusLeavesIsCommittedBeforeTheClickIsHandled) {
  // GTK's entry: a click on its button commits, then clicks.
  Program& plain = start_plain_entry();
  ASSERT_TRUE(readable(kPlainTitle, "push button", "OK"));
  focus_box(kPlainTitle, "");
  hiragana();
  keys("kokoro");
  click(get(kPlainTitle, "push button", "OK"));
  ASSERT_TRUE(WaitUntil([&] { return Printed(plain, "clicked"); }, kDeadline, kPoll))
      << plain.output();
  EXPECT_NE(plain.output().find("text こころ\nclicked\n"), std::string::npos) << plain.output();
  plain.kill();

  Program& program = start_settings();
  ASSERT_TRUE(readable(kSettingsTitle, "push button", "追加")) << program.output();
  struct Case {
    const char* how;
    std::function<void()> leave;
    std::vector<std::string> cells;  // the list's entries after it
    const char* box;                 // what the box holds after it
  };
  const Case cases[] = {
      {"a click on 追加",
       [&] { click(get(kSettingsTitle, "push button", "追加")); },
       {"a", "こころ"},
       ""},
      {"a click on the list",
       [&] { click(get(kSettingsTitle, "table cell", "a")); },
       {"a", "こころ"},
       "こころ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    focus_box(kSettingsTitle, kBox);
    hiragana();
    keys("kokoro");
    c.leave();
    std::vector<std::string> cells;
    ASSERT_TRUE(WaitUntil(
        [&] {
          cells.clear();
          const auto nodes = reader_->window_nodes(kSettingsTitle);
          for (const AccessibleNode& n : nodes.value_or(std::vector<AccessibleNode>{}))
            if (n.role == "table cell") cells.push_back(n.name);
          return cells == c.cells && text(kSettingsTitle, kBox) == c.box;
        },
        kDeadline, kPoll))
        << text(kSettingsTitle, kBox) << " / " << cells.size() << " entries\n"
        << log();
  }
  EXPECT_TRUE(program.running());
}

}  // namespace
}  // namespace e2e
