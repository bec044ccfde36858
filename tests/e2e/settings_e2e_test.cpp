// The settings dialog as a user meets it: on a real X server, read through
// the accessibility tree, worked with real clicks and typed text.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "e2e/harness/accessibility_bus.h"
#include "e2e/harness/light.h"
#include "e2e/harness/wait.h"
#include "e2e_fixture.h"
#include "store/cp932.h"
#include "store/settings_store.h"
#include "store/word_list_file.h"

namespace e2e {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Drives the settings program from outside and checks what it shows and what it leaves on disk. A
// DialogSession writes the word list, starts the program and reads its windows through the
// accessibility tree; clicks go to the extents found there, and keys go to the window that has the
// focus. The program answers in its own time, so steps wait for the state they need before the
// next input. After a successful save the files are read only once the process has exited.
constexpr char kSettingsTitle[] = "設定";
// The program's message boxes carry this title, in lower case; the saver's own window is
// "Sorazumi", so the two are not confused when searched by title.
constexpr char kMessageTitle[] = "sorazumi";

// Binary mode keeps CR LF and code page 932 bytes as they are. A file that cannot be opened gives
// an empty string, the same as an empty file, so the tests ask separately whether a file exists.
std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One line for each node, indented two spaces a level: a node at depth 2 starts after four spaces,
// then come its role, its quoted name, its states in brackets and its extents. Used as the text of
// failure messages.
std::string Describe(const std::vector<AccessibleNode>& nodes) {
  std::string s;
  for (const AccessibleNode& n : nodes) {
    s += std::string(static_cast<std::size_t>(n.depth) * 2, ' ') + n.role + " \"" + n.name + "\" [";
    for (const auto& st : n.states) s += st + " ";
    std::ostringstream r;
    r << n.extents;
    s += "] " + r.str() + "\n";
  }
  return s;
}

// One run of the dialog, with a screen reader's view of it.
class DialogSession {
 public:
  // The word list is written here, before open() starts the program. A test that needs other bytes
  // in the file must therefore write them between the constructor and open(). Without AT-SPI bus_
  // stays null, and open() then waits for the window alone.
  DialogSession(ProgramTest& t, const std::vector<std::string>& words) : t_(t) {
    store::WriteWordList(t_.program_folder() / "Sorazumi", words);
    if (AccessibilityBus::Available()) bus_ = std::make_unique<AccessibilityBus>(t_.server());
  }

  bool has_reader() const { return bus_ != nullptr; }

  // Starts the program and waits until its dialog is up and readable.
  ::testing::AssertionResult open() {
    // The bus's variables have to be in the program's environment from its start, so that its
    // controls appear on the bus this session reads.
    program_ = t_.start({}, bus_ ? bus_->environment() : std::map<std::string, std::string>{});
    const auto w = t_.observer().wait_viewable(kSettingsTitle, kDeadline);
    if (!w)
      return ::testing::AssertionFailure() << "no dialog; mapped: " << t_.mapped_titles() << "\n"
                                           << program_->output();
    window_ = *w;
    // The window can be on screen before its controls are in the accessibility tree, so a viewable
    // window is not enough: the save button stands for the whole dialog being readable.
    if (bus_ && !WaitUntil([&] { return find("push button", "設定").has_value(); }, kDeadline,
                           milliseconds(200)))
      return ::testing::AssertionFailure() << "the dialog's buttons are not readable:\n"
                                           << Describe(nodes());
    return ::testing::AssertionSuccess();
  }

  Program& program() { return *program_; }
  Window window() const { return window_; }

  // What a screen reader finds in the window with this title.
  std::vector<AccessibleNode> nodes(const std::string& title = kSettingsTitle) const {
    // Needs bus_, so the tests that read the tree skip themselves without AT-SPI. A window that is
    // not in the tree gives an empty list instead of an error, which lets a polling caller simply
    // try again.
    auto n = bus_->window_nodes(title);
    return n ? *n : std::vector<AccessibleNode>{};
  }
  // Reads the tree anew on each call and returns the first match as a snapshot: its states and
  // extents do not follow later changes, so a wait has to call this again on every pass.
  std::optional<AccessibleNode> find(const std::string& role, const std::string& name,
                                     const std::string& title = kSettingsTitle) const {
    for (const AccessibleNode& n : nodes(title))
      if (n.role == role && n.name == name) return n;
    return std::nullopt;
  }
  // For a control that must be there: throws with the whole tree in the message, where find()
  // returns nothing. A wait for a control that may still be missing should use find().
  AccessibleNode get(const std::string& role, const std::string& name,
                     const std::string& title = kSettingsTitle) const {
    auto n = find(role, name, title);
    if (!n)
      throw std::runtime_error("no " + role + " named " + name + ":\n" + Describe(nodes(title)));
    return *n;
  }
  // The list's entries as a screen reader reads them, in order.
  std::vector<std::string> entries() const {
    // The list's rows are told from other nodes by the role "table cell" alone, in the order of
    // the tree. In the settings window that order is the list's own, which the tests of sorting
    // rely on.
    std::vector<std::string> all;
    for (const AccessibleNode& n : nodes())
      if (n.role == "table cell") all.push_back(n.name);
    return all;
  }
  std::vector<std::string> selected_entries() const {
    std::vector<std::string> all;
    for (const AccessibleNode& n : nodes())
      if (n.role == "table cell" && n.has("selected")) all.push_back(n.name);
    return all;
  }
  std::string text_box() const { return text_of("追加する言葉"); }
  // What the text box of this name holds, as a screen reader reads it.
  std::string text_of(const std::string& name, const std::string& title = kSettingsTitle) const {
    for (const AccessibleNode& n : nodes(title))
      if (n.role == "text" && n.name == name) return n.text;
    // A marker and not an empty string, so that a missing box cannot pass for an empty one in a
    // comparison with "".
    return "<no text box " + name + ">";
  }
  // Waits until the text box of this name holds `expected`.
  ::testing::AssertionResult holds(const std::string& name, const std::string& expected,
                                   const std::string& title = kSettingsTitle) const {
    // Kept outside the wait so that the failure message shows the last text read.
    std::string now;
    if (WaitUntil([&] { return (now = text_of(name, title)) == expected; }, kDeadline,
                  milliseconds(100)))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << name << " holds \"" << now << "\", not \"" << expected << "\"";
  }

  // Clicks the middle of the node as it lay when it was read: a node 466 x 66 is hit 233 pixels
  // right and 33 down from its corner. A window moved since then would be missed, so nodes are
  // fetched just before the click.
  void click(const AccessibleNode& n, int button = 1) {
    t_.input().click(n.extents.x + n.extents.width / 2, n.extents.y + n.extents.height / 2, button);
  }
  // Looks in the settings dialog only; a button of another window goes through get() with that
  // window's title and click().
  void press(const std::string& caption) { click(get("push button", caption)); }
  // A row of the list, clicked with a modifier key held.
  void click_entry(const std::string& name, const char* modifier = nullptr) {
    // Starts nameless, so a name that differs after the loop means that no row matched.
    AccessibleNode row;
    for (const AccessibleNode& n : nodes())
      if (n.role == "table cell" && n.name == name) row = n;
    if (row.name != name) throw std::runtime_error("no entry " + name);
    // The modifier has to be down through the whole click and up again after it, or later keys and
    // clicks would be taken as modified too.
    if (modifier) t_.input().key_down(modifier);
    click(row);
    if (modifier) t_.input().key_up(modifier);
  }
  // Clicks into a text box and waits until it has the keyboard focus: the
  // window manager gives the window the focus in its own time.
  ::testing::AssertionResult focus(const std::string& name, Window window,
                                   const std::string& title = kSettingsTitle) {
    click(get("text", name, title));
    // Both conditions count: the X focus decides which window receives the keys, the "focused"
    // state which control inside it takes them. Keys sent before both hold could be lost or land
    // elsewhere.
    if (WaitUntil(
            [&] {
              return t_.observer().has_focus(window) && get("text", name, title).has("focused");
            },
            kDeadline, milliseconds(100)))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name << " has no focus:\n"
                                         << Describe(nodes(title)) << t_.observer().describe();
  }
  // Clicks into the text box, goes to the end of its text, types, and waits
  // until the box holds `expected`: every key taken in.
  ::testing::AssertionResult type(const std::string& text, const std::string& expected) {
    // The expected text is the whole content and not just what is typed: with "心→" in the box,
    // typing "技" must give "心→技". If the focus does not come, its failure is returned and nothing
    // is typed.
    if (auto focused = focus("追加する言葉", window_); !focused) return focused;
    t_.input().key("End");
    t_.input().type(text);
    return holds("追加する言葉", expected);
  }

  // Waits for a message box, gives its text, and closes it with Return.
  std::string answer_message_box() {
    // Failures come back as text in angle brackets, so a caller that compares or prints the answer
    // sees what went wrong.
    std::optional<Window> box = t_.observer().wait_viewable(kMessageTitle, kDeadline);
    if (!box) return "<no message box>";
    std::string text;
    if (bus_) {
      WaitUntil(
          [&] {
            // The box may be on screen before its label is readable, so an empty result is tried
            // again. Text is added only in a pass that then ends the wait, so no label is taken
            // twice. Every label is followed by a newline.
            auto nodes = bus_->window_nodes(kMessageTitle);
            if (!nodes) return false;
            for (const AccessibleNode& n : *nodes)
              if (n.role == "label" && !n.name.empty()) text += n.name + "\n";
            return !text.empty();
          },
          kDeadline, milliseconds(200));
    }
    // Return goes to the window with the focus; sent too early it could press a button of the
    // dialog behind the box.
    if (!WaitUntil([&] { return t_.observer().has_focus(*box); }, kDeadline))
      return text + "<the message box has no focus>";
    t_.input().key("Return");
    // Waits until no box of this title is left, so that the next call cannot answer the old one
    // again.
    if (!WaitUntil([&] { return t_.observer().find_viewable(kMessageTitle).empty(); }, kDeadline))
      return text + "<the message box stays>";
    return text;
  }

 private:
  // Only a reference: the ProgramTest with the X server and the program's folder belongs to the
  // fixture and must outlive the session.
  ProgramTest& t_;
  std::unique_ptr<AccessibilityBus> bus_;
  // Declared after bus_ and so destroyed before it: the program's handle goes while the bus it was
  // started on still exists.
  std::unique_ptr<Program> program_;
  // Zero until open() has found the dialog; what types into the dialog or closes it needs the real
  // window.
  Window window_ = 0;
};

// The parameter says whether a window manager runs. Both ways matter, because focus, placement and
// allowed actions depend on who manages the window.
class SettingsDialogTest : public ::testing::TestWithParam<bool> {
 protected:
  SettingsDialogTest()
      : t_(XServerOptions{.width = 1280, .height = 1024, .window_manager = GetParam()}) {}

  // A skip in SetUp keeps GoogleTest from running the test's body, so the tests below may use the
  // accessibility tree without asking again.
  void SetUp() override {
    if (!AccessibilityBus::Available())
      GTEST_SKIP() << "AT-SPI unavailable (python3-gi, gir1.2-atspi-2.0, at-spi2-core)";
  }

  std::filesystem::path word_list() const { return t_.program_folder() / "Sorazumi"; }
  // Lies under the test's own configuration folder, not beside the program as the word list does.
  // Some tests take its absence as proof that nothing was saved.
  std::filesystem::path settings_file() {
    return t_.environment().config_home() / "ZUV" / "settings.ini";
  }

  // GoogleTest builds a new fixture for every test, so each one gets a ProgramTest of its own.
  ProgramTest t_;
};

// The words are given out of order, so that the list's order below must come from the program and
// not from the file.
TEST_P(SettingsDialogTest, OpensCentredOnTheSaveButtonWithItsControlsNamed) {
  DialogSession s(t_, {"ゆき", "あめ", "Kaze", "かぜ"});
  ASSERT_TRUE(s.open());
  EXPECT_EQ(t_.observer().find_viewable(kSettingsTitle).size(), 1u);
  // 4035 x 7185 twips at 96 dpi, in the middle of the screen.
  const Rect client = t_.observer().geometry(s.window());
  // At 15 twips a pixel, 4035 / 15 = 269 and 7185 / 15 = 479.
  EXPECT_EQ(client.width, 269);
  EXPECT_EQ(client.height, 479);
  // Integer division gives 505 across and 272 down; one pixel either way is allowed, as the space
  // left over is odd.
  EXPECT_NEAR(client.x, (1280 - 269) / 2, 1) << client;
  EXPECT_NEAR(client.y, (1024 - 479) / 2, 1) << client;
  // A fixed border: moved and closed, never resized, minimised or maximised.
  EXPECT_EQ(t_.observer().motif_functions(s.window()), 0x4u | 0x20u);
  // The property is set by the window manager, so there is nothing to read without one.
  if (GetParam()) {
    const auto allowed = t_.observer().atom_names(s.window(), "_NET_WM_ALLOWED_ACTIONS");
    for (const char* action :
         {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
      EXPECT_EQ(std::count(allowed.begin(), allowed.end(), action), 0) << action;
  }
  EXPECT_TRUE(WaitUntil([&] { return t_.observer().has_focus(s.window()); }, kDeadline));
  // The window's focus comes first and the button's state after it, so each has its own wait.
  EXPECT_TRUE(WaitUntil([&] { return s.get("push button", "設定").has("focused"); }, kDeadline,
                        milliseconds(200)))
      << Describe(s.nodes());

  const std::vector<AccessibleNode> nodes = s.nodes();
  for (const char* caption : {"追加", "削除", "改行追加（→）", "font", "設定"}) {
    const auto n = s.find("push button", caption);
    ASSERT_TRUE(n) << caption << "\n" << Describe(nodes);
    EXPECT_TRUE(n->has("showing")) << caption;
    // Checks the upper left corner of the button, in the same screen coordinates as the client
    // area.
    EXPECT_TRUE(client.contains(n->extents.x, n->extents.y)) << caption << " at " << n->extents;
  }
  for (const char* caption : {"短い", "長い"}) EXPECT_TRUE(s.find("label", caption)) << caption;
  EXPECT_TRUE(s.find("scroll bar", "表示時間")) << Describe(nodes);
  EXPECT_TRUE(s.find("text", "追加する言葉")) << Describe(nodes);
  // Sorted in the Japanese order: Latin letters before kana.
  EXPECT_EQ(s.entries(), (std::vector<std::string>{"Kaze", "あめ", "かぜ", "ゆき"}));
  // The hidden frames and what they hold are nowhere in sight.
  for (const AccessibleNode& n : nodes) {
    // These may be in the tree or missing from it; what counts is that none of them is marked as
    // showing.
    for (const char* hidden : {"背景色", "表示方式", "出題順序", "接続先", "abc", "テロップ", "goo",
                               "Random", "始めから"}) {
      if (n.name == hidden) {
        EXPECT_FALSE(n.has("showing")) << n.role << " " << n.name;
      }
    }
  }
  // The window manager is part of the name, so the two runs do not write the same picture.
  SaveArtifact(t_.observer().screenshot(),
               std::string("dialog_96dpi_") + (GetParam() ? "openbox" : "no_wm"));
}

TEST_P(SettingsDialogTest, EditingThenSavingWritesTheFileAndEveryKeyAndExits) {
  // Unsorted on purpose: the rows are found by name, and the ranges selected below run over the
  // sorted list.
  DialogSession s(t_, {"b", "a", "d", "c"});
  ASSERT_TRUE(s.open());
  ASSERT_TRUE(s.type("心", "心"));
  // The button adds "→" to the text box, and typing goes on behind it: "心", then "心→", then "心→技".
  s.press("改行追加（→）");
  ASSERT_TRUE(s.holds("追加する言葉", "心→"));
  ASSERT_TRUE(s.type("技", "心→技"));
  s.press("追加");
  // The new row shows that the program has handled the click; only then are the order and the
  // emptied text box read.
  ASSERT_TRUE(WaitUntil([&] { return s.entries().size() == 5; }, kDeadline, milliseconds(100)));
  EXPECT_EQ(s.entries(), (std::vector<std::string>{"a", "b", "c", "d", "心→技"}));
  EXPECT_EQ(s.text_box(), "");

  // a, shift to c, control off b: a and c go.
  s.click_entry("a");
  // The Shift click extends the selection to a, b, c, and the Control click takes b out again.
  s.click_entry("c", "Shift_L");
  s.click_entry("b", "Control_L");
  ASSERT_TRUE(WaitUntil(
      [&] {
        return s.selected_entries() == std::vector<std::string>{"a", "c"};
      },
      kDeadline, milliseconds(100)))
      << Describe(s.nodes());
  s.press("削除");
  // The box holds the single label "5"; the newline is the one answer_message_box() adds. The rows
  // go only after the box is closed, hence the wait that follows.
  EXPECT_EQ(s.answer_message_box(), "5\n");
  ASSERT_TRUE(WaitUntil([&] { return s.entries().size() == 3; }, kDeadline, milliseconds(100)));
  EXPECT_EQ(s.entries(), (std::vector<std::string>{"b", "d", "心→技"}));

  s.press("設定");
  EXPECT_TRUE(ExitsWith(s.program(), 0, kDeadline));
  // The file starts with the number of entries, then has one quoted entry a line, with CR LF after
  // each and the text in code page 932.
  EXPECT_EQ(ReadBytes(word_list()),
            "3\r\n\"b\"\r\n\"d\"\r\n\"" + store::Utf8ToCp932("心→技") + "\"\r\n");
  const std::string settings = ReadBytes(settings_file());
  std::size_t at = 0;
  for (const char* line : {"provider=1", "appear=1", "conti=1", "super=1", "font=@ＭＳ Ｐ明朝",
                           "fontsize=36", "fontcolor=\\s16777215", "fontbold=False",
                           "fontitalic=False", "backcolor=0", "num=0", "timing=1"}) {
    // Each search starts where the last key was found, so the keys must come in this order. A
    // missing one leaves the position alone, and the keys after it are still checked.
    const std::size_t found = settings.find(line, at);
    EXPECT_NE(found, std::string::npos) << line << " in order in:\n" << settings;
    if (found != std::string::npos) at = found;
  }
}

TEST_P(SettingsDialogTest, TheCloseBoxEndsWithoutWritingAnything) {
  DialogSession s(t_, {"a"});
  ASSERT_TRUE(s.open());
  // Read before any edit; the added entry must show in the list and still not reach the file.
  const std::string before = ReadBytes(word_list());
  ASSERT_TRUE(s.type("x", "x"));
  s.press("追加");
  ASSERT_TRUE(WaitUntil([&] { return s.entries().size() == 2; }, kDeadline, milliseconds(100)));
  t_.input().close_box(s.window());
  EXPECT_TRUE(ExitsWith(s.program(), 0, kDeadline));
  EXPECT_EQ(ReadBytes(word_list()), before);
  EXPECT_FALSE(std::filesystem::exists(settings_file()));
}

TEST_P(SettingsDialogTest, AnEntryTheFileCannotHoldIsRefusedAndTheTextKept) {
  DialogSession s(t_, {"a"});
  ASSERT_TRUE(s.open());
  // Entries stand between double quotes in the file, so one with a quote inside is the case to
  // refuse.
  ASSERT_TRUE(s.type("言\"葉", "言\"葉"));
  s.press("追加");
  const std::string message = s.answer_message_box();
  EXPECT_NE(message.find("\""), std::string::npos) << message;
  // The text stays in the box so that the user can mend it, and the list is as it was.
  EXPECT_EQ(s.text_box(), "言\"葉");
  EXPECT_EQ(s.entries(), (std::vector<std::string>{"a"}));
  EXPECT_TRUE(s.program().running());
}

TEST_P(SettingsDialogTest, ASaveThatCannotWriteKeepsTheOldFileAndTheDialogWithItsEdits) {
  DialogSession s(t_, {"a"});
  ASSERT_TRUE(s.open());
  const std::string before = ReadBytes(word_list());
  ASSERT_TRUE(s.type("新しい言葉", "新しい言葉"));
  s.press("追加");
  ASSERT_TRUE(WaitUntil([&] { return s.entries().size() == 2; }, kDeadline, milliseconds(100)));
  // A folder the user may not write; root may write anywhere, so for root
  // a folder stands where the file should be replaced.
  const bool root = ::geteuid() == 0;
  const std::filesystem::path folder = t_.program_folder();
  if (root) {
    // The real list is moved aside, to be put back for the second save.
    std::filesystem::rename(word_list(), folder / "kept");
    std::filesystem::create_directory(word_list());
  } else {
    // Taking the write permission from the folder, not from the file, prevents creating or
    // renaming anything in it.
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  }
  s.press("設定");
  const std::string message = s.answer_message_box();
  // The message has to name the file that could not be written.
  EXPECT_NE(message.find(word_list().string()), std::string::npos) << message;
  EXPECT_TRUE(s.program().running());
  // A failed word list must stop the save before any setting is written.
  EXPECT_FALSE(std::filesystem::exists(settings_file()));
  EXPECT_EQ(s.entries(), (std::vector<std::string>{"a", "新しい言葉"}));
  if (root) {
    EXPECT_TRUE(std::filesystem::is_directory(word_list()));
    // Removes only an empty directory and throws otherwise, so anything the failed save had left
    // inside would show here.
    std::filesystem::remove(word_list());
    std::filesystem::rename(folder / "kept", word_list());
  } else {
    EXPECT_EQ(ReadBytes(word_list()), before);
    // The folder must be writable again before the second save.
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  }
  // Mended, the same button saves.
  s.press("設定");
  EXPECT_TRUE(ExitsWith(s.program(), 0, kDeadline));
  // The entry added before the failure is saved now without being typed again.
  EXPECT_EQ(ReadBytes(word_list()),
            "2\r\n\"a\"\r\n\"" + store::Utf8ToCp932("新しい言葉") + "\"\r\n");
}

// The entries of a file the program wrote, as their bytes, sorted; empty when a line does
// not end in CR LF.
std::vector<std::string> SavedEntries(const std::string& file) {
  std::vector<std::string> items;
  std::size_t at = 0;
  // A CR LF pair cannot fall inside a character, since second bytes in code page 932 start at
  // 0x40. For "1\r\n\"a\"\r\n" the pieces are 1 and "a" with its quotes.
  for (std::size_t end; (end = file.find("\r\n", at)) != std::string::npos; at = end + 2)
    items.push_back(file.substr(at, end - at));
  // Text left after the last CR LF means an unfinished line.
  if (at != file.size() || items.empty()) return {};
  // The first line must count the entries that follow; a wrong count comes back as a marker that
  // matches no expected list.
  if (items[0] != std::to_string(items.size() - 1)) return {"<count " + items[0] + ">"};
  items.erase(items.begin());
  // Drops the first and last byte, the quotes: three bytes with a between them become one.
  for (std::string& item : items) item = item.substr(1, item.size() - 2);
  std::sort(items.begin(), items.end());
  return items;
}

// Word lists written by hand open, and a save with one entry added gives every other entry
// back byte for byte, or for UTF-8 as the same characters in code page 932.
TEST_P(SettingsDialogTest, WordListsWrittenByHandOpenAndSaveWithOneEntryAdded) {
  struct HandWritten {
    const char* name;
    std::string bytes;
    std::vector<std::string> shown;  // as a screen reader reads the list
    std::vector<std::string> saved;  // each entry's bytes in the saved file
  };
  const std::string mark = "\xEF\xBB\xBF";
  auto cp932 = [](const char* utf8) { return store::Utf8ToCp932(utf8); };
  // Bytes that do not decode are shown as U+FFFD but must be saved as they were, so shown and
  // saved differ there. UTF-8 entries are expected in code page 932, without the mark. The last
  // file has bare LF, an entry without quotes and no line end at its close, yet its save must have
  // the program's usual form.
  const HandWritten files[] = {
      {"bytes that do not decode",
       "3\r\n\"\x90\x53\x81\"\r\n\"\x85\x40\x8B\x5A\"\r\n\"\xED\x40\"\r\n",
       {"心\uFFFD", "\uFFFD技", "纊"},
       {"\x90\x53\x81", "\x85\x40\x8B\x5A", "\xED\x40"}},
      {"UTF-8",
       "2\r\n\"石の上にも三年\"\r\n\"急がば回れ\"\r\n",
       {"石の上にも三年", "急がば回れ"},
       {cp932("石の上にも三年"), cp932("急がば回れ")}},
      {"UTF-8 with a mark",
       mark + "2\r\n\"猿も木から落ちる\"\r\n\"花より団子\"\r\n",
       {"猿も木から落ちる", "花より団子"},
       {cp932("猿も木から落ちる"), cp932("花より団子")}},
      {"UTF-8 with LF line ends",
       "2\n\"七転び八起き\"\n一期一会",
       {"一期一会", "七転び八起き"},
       {cp932("七転び八起き"), cp932("一期一会")}},
  };
  for (const HandWritten& f : files) {
    SCOPED_TRACE(f.name);
    // The session comes first because its constructor writes a word list, which the block below
    // then replaces. The inner block closes the stream, so the bytes are on disk before the
    // program starts.
    DialogSession s(t_, {});
    {
      std::ofstream out(word_list(), std::ios::binary | std::ios::trunc);
      out << f.bytes;
    }
    ASSERT_TRUE(s.open());
    std::vector<std::string> shown = s.entries();
    // Both sides are sorted by bytes: this test is about the entries, not about the order the list
    // shows them in.
    std::sort(shown.begin(), shown.end());
    std::vector<std::string> expected_shown = f.shown;
    std::sort(expected_shown.begin(), expected_shown.end());
    EXPECT_EQ(shown, expected_shown);
    ASSERT_TRUE(s.type("新しい", "新しい"));
    s.press("追加");
    ASSERT_TRUE(WaitUntil([&] { return s.entries().size() == f.shown.size() + 1; }, kDeadline,
                          milliseconds(100)));
    s.press("設定");
    ASSERT_TRUE(ExitsWith(s.program(), 0, kDeadline));
    std::vector<std::string> saved = f.saved;
    // The added entry is expected beside the old ones; without an edit the test would not show
    // that old bytes survive a changed list.
    saved.push_back(cp932("新しい"));
    std::sort(saved.begin(), saved.end());
    EXPECT_EQ(SavedEntries(ReadBytes(word_list())), saved);
  }
}

TEST_P(SettingsDialogTest, AStoredTimingWithTrailingTextSurvivesASaveWithNoEdit) {
  store::SettingsStore(t_.environment().config_home())
      .SaveSetting("ZUV", "tate", "timing", "12abc");
  DialogSession s(t_, {"a"});
  ASSERT_TRUE(s.open());
  s.press("設定");
  ASSERT_TRUE(ExitsWith(s.program(), 0, kDeadline));
  const std::string settings = ReadBytes(settings_file());
  // The newline belongs to the check: a value cut to its leading number would be stored as
  // "timing=12" and fail.
  EXPECT_NE(settings.find("timing=12abc\n"), std::string::npos) << settings;
}

// Mode 0444 keeps the file for root too, who may write anything.
TEST_P(SettingsDialogTest, AReadOnlyWordListIsNotReplaced) {
  DialogSession s(t_, {"a"});
  ASSERT_TRUE(s.open());
  const std::string before = ReadBytes(word_list());
  // Done after the dialog is open, and on the file alone: the folder stays writable, so
  // permissions would still let a new file be renamed over this one. The program itself has to
  // respect the mode.
  ASSERT_EQ(::chmod(word_list().c_str(), 0444), 0);
  ASSERT_TRUE(s.type("新", "新"));
  s.press("追加");
  ASSERT_TRUE(WaitUntil([&] { return s.entries().size() == 2; }, kDeadline, milliseconds(100)));
  s.press("設定");
  const std::string message = s.answer_message_box();
  EXPECT_NE(message.find(word_list().string()), std::string::npos) << message;
  EXPECT_TRUE(s.program().running());
  EXPECT_EQ(ReadBytes(word_list()), before);
  EXPECT_FALSE(std::filesystem::exists(settings_file()));
  EXPECT_EQ(s.entries(), (std::vector<std::string>{"a", "新"}));
  // Lifts the only obstacle, so the same dialog can save its edits.
  ASSERT_EQ(::chmod(word_list().c_str(), 0644), 0);
  s.press("設定");
  EXPECT_TRUE(ExitsWith(s.program(), 0, kDeadline));
  EXPECT_EQ(ReadBytes(word_list()), "2\r\n\"a\"\r\n\"" + store::Utf8ToCp932("新") + "\"\r\n");
}

TEST_P(SettingsDialogTest, ASettingsFolderInPlaceOfTheFileStillOpensTheDialog) {
  // Makes a directory with the name of the settings file, which can be neither read nor written as
  // a file.
  std::filesystem::create_directories(settings_file());
  DialogSession s(t_, {"a"});
  ASSERT_TRUE(s.open());
  s.press("設定");
  const std::string message = s.answer_message_box();
  // The failure is reported for "provider", the first key of a save.
  EXPECT_NE(message.find("設定「provider」を保存できませんでした"), std::string::npos) << message;
  EXPECT_TRUE(s.program().running());
  EXPECT_TRUE(std::filesystem::is_directory(settings_file()));
  t_.input().close_box(s.window());
  EXPECT_TRUE(ExitsWith(s.program(), 0, kDeadline));
  // Read after the exit, when the program has nothing more to print. The message comes from
  // loading the settings at the start, not from the failed save.
  const std::string output = s.program().output();
  EXPECT_NE(output.find(settings_file().string() + ": Is a directory; using the default settings"),
            std::string::npos)
      << output;
}

// 「表示時間」 by keys alone: Tab reaches it, each key moves it by its steps of
// one as a click on its arrows would, a screen reader hears the value, and the
// save stores where it stands.
TEST_P(SettingsDialogTest, TheDisplayTimeBarAnswersItsKeys) {
  DialogSession s(t_, {"永"});
  ASSERT_TRUE(s.open());
  // The seven Tabs count from the save button, so they may be sent only once it has the focus.
  ASSERT_TRUE(WaitUntil([&] { return s.get("push button", "設定").has("focused"); }, kDeadline,
                        milliseconds(200)));
  // 設定, the list, 追加, 削除, font, 改行追加, the text box, then the bar.
  for (int i = 0; i < 7; ++i) t_.input().key("Tab");
  // Reads the bar anew each time, since a node keeps the value it had when it was read.
  const auto bar = [&] { return s.get("scroll bar", "表示時間"); };
  ASSERT_TRUE(WaitUntil([&] { return bar().has("focused"); }, kDeadline, milliseconds(200)))
      << Describe(s.nodes());
  // The bar starts at 1 and runs from 1 to 20. Right at 20 and Up at 1 leave the value where it
  // is, and Next and Prior move by one like the arrows: Next takes 2 to 3, Prior 2 to 1. The last
  // key leaves 2, the value the save must store.
  const struct {
    const char* key;
    double value;
  } steps[] = {{"Right", 2}, {"Right", 3}, {"Left", 2}, {"Next", 3},  {"End", 20}, {"Right", 20},
               {"Home", 1},  {"Up", 1},    {"Down", 2}, {"Prior", 1}, {"Right", 2}};
  for (const auto& step : steps) {
    t_.input().key(step.key);
    // Each key waits for its value before the next is sent. A bar without a value equals no
    // number, so it fails too; the message then shows -1, which is outside the range.
    EXPECT_TRUE(WaitUntil([&] { return bar().value == step.value; }, kDeadline, milliseconds(100)))
        << step.key << ": the reader hears " << bar().value.value_or(-1) << ", not " << step.value;
    EXPECT_TRUE(bar().has("focused")) << step.key;
  }
  s.press("設定");
  ASSERT_TRUE(ExitsWith(s.program(), 0, kDeadline));
  const std::string settings = ReadBytes(settings_file());
  // The newline tells 2 from 20, a value the bar also held on the way.
  EXPECT_NE(settings.find("timing=2\n"), std::string::npos) << settings;
}

// Runs every test of the fixture twice, without and with a window manager, and names the runs
// accordingly.
INSTANTIATE_TEST_SUITE_P(WindowManager, SettingsDialogTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Openbox" : "NoWm"; });

// 「font」: the reminder, the font dialog, and the saver drawing in its choice.
class FontChoiceTest : public ::testing::Test {
 protected:
  ProgramTest t_{XServerOptions{.width = 1280, .height = 1024, .window_manager = true}};
};

constexpr char kFontTitle[] = "フォント";

TEST_F(FontChoiceTest, TheChosenFaceSizeAndStyleAreStoredAndTheSaverDrawsInThem) {
  if (!AccessibilityBus::Available()) GTEST_SKIP() << "AT-SPI unavailable";
  DialogSession s(t_, {"永"});
  ASSERT_TRUE(s.open());
  s.press("font");
  EXPECT_NE(s.answer_message_box().find("縦書き用フォント（頭が＠）を選んでください"),
            std::string::npos);
  const auto font_window = t_.observer().wait_viewable(kFontTitle, kDeadline);
  ASSERT_TRUE(font_window) << t_.mapped_titles() << "\n" << s.program().output();
  // As in open(), the window may be up before its controls can be read.
  ASSERT_TRUE(WaitUntil([&] { return s.find("push button", "OK", kFontTitle).has_value(); },
                        kDeadline, milliseconds(200)));
  std::vector<AccessibleNode> nodes = s.nodes(kFontTitle);
  bool vertical_listed = false;
  std::string face_box, selected;
  for (const AccessibleNode& n : nodes) {
    if (n.role == "table cell" && n.name == "@IPA明朝") vertical_listed = true;
    // Other lists in this dialog have selected cells as well, such as the styles; the "@" picks
    // out the face.
    if (n.role == "table cell" && n.has("selected") && n.name.starts_with("@")) selected = n.name;
    if (n.role == "text" && n.name == "フォント名") face_box = n.text;
  }
  EXPECT_TRUE(vertical_listed) << Describe(nodes);
  // With nothing stored yet, the dialog opens on the default face, both in the text box and in the
  // list.
  EXPECT_EQ(face_box, "@ＭＳ Ｐ明朝");
  EXPECT_EQ(selected, "@ＭＳ Ｐ明朝");
  SaveArtifact(t_.observer().screenshot(), "font_dialog_96dpi");

  // A face and a size typed, a style clicked.
  auto retype = [&](const std::string& box, const std::string& text) {
    // Control-A selects the old text, so typing replaces it instead of adding to it. The box must
    // hold the new text before the next step, or a click on OK could come too soon.
    if (auto focused = s.focus(box, *font_window, kFontTitle); !focused) return focused;
    t_.input().chord("Control_L", "a");
    t_.input().type(text);
    return s.holds(box, text, kFontTitle);
  };
  ASSERT_TRUE(retype("フォント名", "@IPA明朝"));
  // 96 is above the upper limit of 72, so OK must be refused; 48 is then accepted in the same
  // dialog.
  ASSERT_TRUE(retype("サイズ", "96"));
  s.click(s.get("push button", "OK", kFontTitle));
  EXPECT_NE(s.answer_message_box().find("8 から 72"), std::string::npos);
  EXPECT_TRUE(t_.observer().viewable(*font_window)) << "a refused size keeps the dialog";
  ASSERT_TRUE(retype("サイズ", "48"));
  s.click(s.get("table cell", "太字", kFontTitle));
  SaveArtifact(t_.observer().screenshot(), "font_dialog_chosen");
  s.click(s.get("push button", "OK", kFontTitle));
  // The settings dialog is used again only after the font dialog has gone.
  EXPECT_TRUE(WaitUntil([&] { return !t_.observer().viewable(*font_window); }, kDeadline));

  s.press("設定");
  ASSERT_TRUE(ExitsWith(s.program(), 0, kDeadline));
  const std::string settings = ReadBytes(t_.environment().config_home() / "ZUV" / "settings.ini");
  for (const char* line : {"font=@IPA明朝", "fontsize=48", "fontbold=True", "fontitalic=False",
                           "fontcolor=\\s16777215"})
    EXPECT_NE(settings.find(line), std::string::npos) << line << " in\n" << settings;

  // The saver's next run draws the saying in that size: 48 points are 64
  // pixels a character at 96 dpi. A long hold (two minutes) gives time to look.
  store::SettingsStore(t_.environment().config_home()).SaveSetting("ZUV", "tate", "timing", "600");
  auto saver = t_.start({"/s"});
  ASSERT_TRUE(t_.observer().wait_viewable("Sorazumi", kDeadline)) << saver->output();
  RgbImage full;
  ASSERT_TRUE(WaitUntil(
      [&] {
        // The font's colour is white, so a red value of 250 or more means the text has come up to
        // nearly full brightness. The picture that meets this stays in full and is the one
        // measured below.
        full = t_.observer().screenshot();
        for (const Rgb& p : full.pixels)
          if (p.r >= 250) return true;
        return false;
      },
      kDeadline, milliseconds(300)))
      << saver->output();
  SaveArtifact(full, "saver_in_the_chosen_font");
  const Rect lit = LightOf(full, 128).box;  // the saying at full brightness
  // A glyph's ink need not fill its 64-pixel square, so anything from 48, three quarters of it,
  // passes; 66 leaves two pixels for soft edges. A second character or another size would fall
  // outside.
  EXPECT_GE(lit.width, 48) << lit;
  EXPECT_LE(lit.width, 66) << lit;
  EXPECT_GE(lit.height, 48) << lit;
  EXPECT_LE(lit.height, 66) << lit;
  saver->kill();
}

TEST_F(FontChoiceTest, CancelChangesNothing) {
  if (!AccessibilityBus::Available()) GTEST_SKIP() << "AT-SPI unavailable";
  DialogSession s(t_, {"永"});
  ASSERT_TRUE(s.open());
  s.press("font");
  // The reminder comes before the font dialog and has to be closed for it to appear.
  s.answer_message_box();
  const auto font_window = t_.observer().wait_viewable(kFontTitle, kDeadline);
  ASSERT_TRUE(font_window);
  ASSERT_TRUE(WaitUntil([&] { return s.find("push button", "OK", kFontTitle).has_value(); },
                        kDeadline, milliseconds(200)));
  s.click(s.get("table cell", "太字", kFontTitle));
  // The choice must really have been made, or the cancel would have nothing to discard.
  ASSERT_TRUE(WaitUntil([&] { return s.get("table cell", "太字", kFontTitle).has("selected"); },
                        kDeadline, milliseconds(200)));
  // Escape goes to whichever window has the focus, so the font dialog must have it first.
  ASSERT_TRUE(WaitUntil([&] { return t_.observer().has_focus(*font_window); }, kDeadline));
  t_.input().key("Escape");
  EXPECT_TRUE(WaitUntil([&] { return !t_.observer().viewable(*font_window); }, kDeadline));
  s.press("設定");
  ASSERT_TRUE(ExitsWith(s.program(), 0, kDeadline));
  const std::string settings = ReadBytes(t_.environment().config_home() / "ZUV" / "settings.ini");
  // The save writes the font keys even though nothing was chosen, so the defaults are what must be
  // found.
  EXPECT_NE(settings.find("font=@ＭＳ Ｐ明朝"), std::string::npos) << settings;
  EXPECT_NE(settings.find("fontbold=False"), std::string::npos) << settings;
}

// At twice the resolution every control keeps its designed place in twips.
class HighResolutionDialogTest : public ::testing::Test {
 protected:
  ProgramTest t_{XServerOptions{.width = 1920, .height = 1200, .xft_dpi = 192}};
};

TEST_F(HighResolutionDialogTest, DoublesEveryPixelOfTheLayout) {
  if (!AccessibilityBus::Available()) GTEST_SKIP() << "AT-SPI unavailable";
  DialogSession s(t_, {"石の上にも三年", "急がば回れ"});
  ASSERT_TRUE(s.open());
  const Rect client = t_.observer().geometry(s.window());
  // 4035 / 7.5 = 538 and 7185 / 7.5 = 958.
  EXPECT_EQ(client.width, 538);
  EXPECT_EQ(client.height, 958);
  // 設定 at 360, 6480, 3495 x 492 twips: 7.5 twips a pixel.
  const AccessibleNode save = s.get("push button", "設定");
  // 360 / 7.5 = 48, 6480 / 7.5 = 864 and 3495 / 7.5 = 466 come out even; 492 / 7.5 = 65.6 is
  // rounded to 66.
  EXPECT_EQ(save.extents, (Rect{client.x + 48, client.y + 864, 466, 66}));
  ASSERT_TRUE(t_.observer().caught_up(s.window(), kDeadline));
  SaveArtifact(t_.observer().screenshot(), "dialog_192dpi");
}

}  // namespace
}  // namespace e2e
