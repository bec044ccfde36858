// Rows selected through the accessibility interface, as screen readers and
// voice control select them: each such selection is a click on the row, and
// what the dialogs store afterwards is what was selected so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e/harness/accessibility_bus.h"
#include "e2e/harness/wait.h"
#include "e2e_fixture.h"
#include "store/cp932.h"
#include "store/word_list_file.h"

namespace e2e {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr char kSettingsTitle[] = "設定";
constexpr char kFontTitle[] = "フォント";
constexpr char kWordList[] = "言葉の一覧";

std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The program with its settings dialog open, and a screen reader on it.
class ReaderSession {
 public:
  explicit ReaderSession(ProgramTest& t) : t_(t), bus_(t.server()) {}

  ::testing::AssertionResult open() {
    program_ = t_.start({}, bus_.environment());
    if (!t_.observer().wait_viewable(kSettingsTitle, kDeadline))
      return ::testing::AssertionFailure() << "no dialog: " << program_->output();
    if (!wait_for("push button", "設定", kSettingsTitle))
      return ::testing::AssertionFailure() << "the dialog is not readable";
    return ::testing::AssertionSuccess();
  }

  bool wait_for(const std::string& role, const std::string& name, const std::string& title) {
    return WaitUntil([&] { return find(role, name, title).has_value(); }, kDeadline,
                     milliseconds(200));
  }
  std::optional<AccessibleNode> find(const std::string& role, const std::string& name,
                                     const std::string& title) const {
    const auto nodes = bus_.window_nodes(title);
    if (nodes)
      for (const AccessibleNode& n : *nodes)
        if (n.role == role && n.name == name) return n;
    return std::nullopt;
  }
  // The rows of the list named `list` that the reader finds selected, and
  // those it finds focused.
  std::vector<std::string> selected(const std::string& list, const std::string& title) const {
    std::vector<std::string> rows;
    for (const AccessibleNode& n : rows_of(list, title))
      if (n.has("selected")) rows.push_back(n.name);
    return rows;
  }
  std::vector<std::string> focused(const std::string& list, const std::string& title) const {
    std::vector<std::string> rows;
    for (const AccessibleNode& n : rows_of(list, title))
      if (n.has("focused")) rows.push_back(n.name);
    return rows;
  }
  std::string text_of(const std::string& box, const std::string& title) const {
    const auto n = find("text", box, title);
    return n ? n->text : "<no " + box + ">";
  }
  std::optional<bool> change(const std::string& title, const std::string& list,
                             const std::string& verb, const std::string& row = {}) {
    return bus_.change_selection(title, list, verb, row);
  }
  void press(const std::string& caption, const std::string& title) {
    const auto n = find("push button", caption, title);
    ASSERT_TRUE(n) << caption;
    t_.input().click(n->extents.x + n->extents.width / 2, n->extents.y + n->extents.height / 2);
  }
  // Waits for a message box and closes it with Return.
  void answer_message_box() {
    const auto box = t_.observer().wait_viewable("sorazumi", kDeadline);
    ASSERT_TRUE(box) << t_.mapped_titles();
    ASSERT_TRUE(WaitUntil([&] { return t_.observer().has_focus(*box); }, kDeadline));
    t_.input().key("Return");
    ASSERT_TRUE(
        WaitUntil([&] { return t_.observer().find_viewable("sorazumi").empty(); }, kDeadline));
  }
  Program& program() { return *program_; }

 private:
  std::vector<AccessibleNode> rows_of(const std::string& list, const std::string& title) const {
    std::vector<AccessibleNode> rows;
    const auto nodes = bus_.window_nodes(title);
    if (!nodes) return rows;
    // The list's cells follow it, one level deeper.
    for (std::size_t i = 0; i < nodes->size(); ++i) {
      const AccessibleNode& n = (*nodes)[i];
      if (n.name != list || n.role != "table") continue;
      for (std::size_t j = i + 1; j < nodes->size() && (*nodes)[j].depth > n.depth; ++j)
        if ((*nodes)[j].role == "table cell") rows.push_back((*nodes)[j]);
      break;
    }
    return rows;
  }

  ProgramTest& t_;
  AccessibilityBus bus_;
  std::unique_ptr<Program> program_;
};

using Rows = std::vector<std::string>;

class WordListSelectionTest : public ::testing::TestWithParam<bool> {
 protected:
  WordListSelectionTest()
      : t_(XServerOptions{.width = 1280, .height = 1024, .window_manager = GetParam()}) {}
  void SetUp() override {
    if (!AccessibilityBus::Available()) GTEST_SKIP() << "AT-SPI unavailable";
  }
  std::filesystem::path word_list() const { return t_.program_folder() / "Sorazumi"; }

  ProgramTest t_;
};

TEST_P(WordListSelectionTest, EachSelectionIsAClickOnTheRowAndTheSaveKeepsTheRest) {
  store::WriteWordList(word_list(), {"a", "b", "c", "d", "e"});
  ReaderSession s(t_);
  ASSERT_TRUE(s.open());
  auto selected = [&] { return s.selected(kWordList, kSettingsTitle); };
  auto shows = [&](const Rows& rows) {
    return WaitUntil([&] { return selected() == rows; }, kDeadline, milliseconds(100));
  };

  // A click selects that row alone: neither shift nor control is held.
  struct Step {
    const char* verb;
    const char* row;
    bool answer;
    Rows after;
  };
  const Step steps[] = {
      {"select", "c", true, {"c"}},
      {"select", "a", true, {"a"}},
      {"select", "a", true, {"a"}},
      // Every row, as a click on the first and a shift-click on the last.
      {"all", "", true, {"a", "b", "c", "d", "e"}},
      // A row let go, as a control-click on it.
      {"deselect", "c", true, {"a", "b", "d", "e"}},
      {"deselect", "c", false, {"a", "b", "d", "e"}},
      {"clear", "", true, {}},
      {"select", "b", true, {"b"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.verb) + " " + step.row);
    const std::optional<bool> answer = s.change(kSettingsTitle, kWordList, step.verb, step.row);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, step.answer);
    EXPECT_TRUE(shows(step.after)) << ::testing::PrintToString(selected());
  }

  // The focus goes to the list, and its mark stays on the row last clicked:
  // only that row is focused.
  EXPECT_EQ(s.change(kSettingsTitle, kWordList, "focus", "d"), std::optional<bool>(false));
  EXPECT_EQ(s.change(kSettingsTitle, kWordList, "focus", "b"), std::optional<bool>(true));
  EXPECT_TRUE(WaitUntil([&] { return s.focused(kWordList, kSettingsTitle) == Rows{"b"}; },
                        kDeadline, milliseconds(100)))
      << ::testing::PrintToString(s.focused(kWordList, kSettingsTitle));

  // 「削除」 removes what the reader selected, and 「設定」 stores the rest.
  s.press("削除", kSettingsTitle);
  s.answer_message_box();
  ASSERT_TRUE(WaitUntil([&] { return !s.find("table cell", "b", kSettingsTitle); }, kDeadline,
                        milliseconds(100)));
  s.press("設定", kSettingsTitle);
  ASSERT_TRUE(ExitsWith(s.program(), 0, kDeadline));
  EXPECT_EQ(ReadBytes(word_list()), "4\r\n\"a\"\r\n\"c\"\r\n\"d\"\r\n\"e\"\r\n");
}

INSTANTIATE_TEST_SUITE_P(WindowManager, WordListSelectionTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Openbox" : "NoWm"; });

// The font dialog's lists: the box above each follows what the reader
// selects, and OK takes it.
TEST(FontListSelectionTest, TheBoxesFollowAndOkAndTheSaveStoreTheChoice) {
  if (!AccessibilityBus::Available()) GTEST_SKIP() << "AT-SPI unavailable";
  ProgramTest t(XServerOptions{.width = 1280, .height = 1024, .window_manager = true});
  store::WriteWordList(t.program_folder() / "Sorazumi", {"永"});
  ReaderSession s(t);
  ASSERT_TRUE(s.open());
  s.press("font", kSettingsTitle);
  s.answer_message_box();
  ASSERT_TRUE(t.observer().wait_viewable(kFontTitle, kDeadline));
  ASSERT_TRUE(s.wait_for("push button", "OK", kFontTitle));

  struct Choice {
    const char* list;
    const char* box;
    const char* row;
  };
  for (const Choice& c :
       {Choice{"フォント名の一覧", "フォント名", "@IPA明朝"},
        Choice{"スタイルの一覧", "スタイル", "太字"}, Choice{"サイズの一覧", "サイズ", "48"}}) {
    SCOPED_TRACE(c.list);
    const std::optional<bool> answer = s.change(kFontTitle, c.list, "select", c.row);
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(*answer);
    EXPECT_TRUE(WaitUntil([&] { return s.text_of(c.box, kFontTitle) == c.row; }, kDeadline,
                          milliseconds(100)))
        << s.text_of(c.box, kFontTitle);
    EXPECT_EQ(s.selected(c.list, kFontTitle), Rows{c.row});
    // A list of one choice keeps one: nothing lets its row go.
    for (const char* verb : {"deselect", "clear"}) {
      const std::optional<bool> refused = s.change(kFontTitle, c.list, verb, c.row);
      ASSERT_TRUE(refused.has_value()) << verb;
      EXPECT_FALSE(*refused) << verb;
      EXPECT_EQ(s.selected(c.list, kFontTitle), Rows{c.row}) << verb;
    }
  }
  s.press("OK", kFontTitle);
  ASSERT_TRUE(WaitUntil([&] { return t.observer().find_viewable(kFontTitle).empty(); }, kDeadline));
  s.press("設定", kSettingsTitle);
  ASSERT_TRUE(ExitsWith(s.program(), 0, kDeadline));
  const std::string settings = ReadBytes(t.environment().config_home() / "ZUV" / "settings.ini");
  for (const char* line : {"font=@IPA明朝", "fontsize=48", "fontbold=True", "fontitalic=False"})
    EXPECT_NE(settings.find(line), std::string::npos) << line << " in\n" << settings;
}

}  // namespace
}  // namespace e2e
