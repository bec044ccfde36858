// Word lists that did not come from the dialog: written by hand in a text
// editor, as UTF-8 or in code page 932 with bytes that do not decode. The
// dialog shows them as the display reads them, and a save writes back every
// entry the user left alone.
#include <algorithm>
#include <deque>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "settings/settings_test_support.h"
#include "store/cp932.h"
#include "store/utf8.h"
#include "support/utf16_text.h"

namespace {

using testing_support::count_files;
using testing_support::DialogTest;
using testing_support::ReadBytes;
using testing_support::Utf16;
using Entries = std::vector<std::string>;

const std::string kMark = "\xEF\xBB\xBF";

// An entry as the dialog shows it, and the line a save must write for it.
struct Entry {
  std::string text;
  std::string saved;
};

struct EditorsFile {
  const char* name;
  std::string bytes;
  std::vector<Entry> entries;  // in the file's order
};

void PrintTo(const EditorsFile& c, std::ostream* os) { *os << c.name; }

// An entry encoded afresh, between quotes.
Entry Text(const std::string& utf8) { return {utf8, "\"" + store::Utf8ToCp932(utf8) + "\""}; }
// An entry whose bytes are written back between quotes as the file had them.
Entry Kept(const std::string& utf8, const std::string& bytes) {
  return {utf8, "\"" + bytes + "\""};
}
std::string Quoted(const std::string& utf8) { return "\"" + store::Utf8ToCp932(utf8) + "\""; }

// The lines of a file the program wrote: the count, then each entry's line.
Entries SavedLines(const std::string& file) {
  Entries lines;
  std::size_t at = 0;
  for (std::size_t end; (end = file.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(file.substr(at, end - at));
  EXPECT_EQ(at, file.size()) << "every line ends in CR LF";
  return lines;
}

Entries Sorted(Entries e) {
  std::sort(e.begin(), e.end());
  return e;
}

class FromAnEditor : public DialogTest, public ::testing::WithParamInterface<EditorsFile> {
 protected:
  Entries display_entries() {
    Entries all;
    for (long i = 0; i < app.form().List1.size(); ++i) all.push_back(app.form().List1.List(i));
    return all;
  }
};

TEST_P(FromAnEditor, OpensAsTheDisplayReadsItAndSavesEveryUntouchedEntryAsItWas) {
  const EditorsFile& f = GetParam();
  app.write_word_file(f.bytes);
  app.start();
  ASSERT_FALSE(app.runtime.ended()) << testing::PrintToString(messages());
  Entries texts;
  for (const Entry& e : f.entries) texts.push_back(e.text);
  EXPECT_EQ(Sorted(entries()), Sorted(texts));
  EXPECT_EQ(Sorted(display_entries()), Sorted(texts)) << "the display read it otherwise";

  type("新しい言葉");
  press("Cmd_Add");
  press("Command3");
  ASSERT_TRUE(app.runtime.ended()) << testing::PrintToString(messages());
  EXPECT_TRUE(messages().empty()) << messages().front();

  // Entry by entry in the list's order: the added one encoded, each other as expected, and
  // entries that look the same in the order the file had them.
  std::map<std::string, std::deque<std::string>> expected;
  for (const Entry& e : f.entries) expected[e.text].push_back(e.saved);
  expected["新しい言葉"].push_back(Quoted("新しい言葉"));
  const Entries listed = entries();
  const Entries items = SavedLines(ReadBytes(app.word_list_path()));
  ASSERT_EQ(items.size(), listed.size() + 1) << "every entry is there";
  EXPECT_EQ(items[0], std::to_string(listed.size()));
  for (std::size_t i = 0; i < listed.size(); ++i) {
    std::deque<std::string>& forms = expected[listed[i]];
    ASSERT_FALSE(forms.empty()) << listed[i];
    EXPECT_EQ(items[i + 1], forms.front()) << "entry " << i << " " << listed[i];
    forms.pop_front();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, FromAnEditor,
    ::testing::Values(
        EditorsFile{"BytesThatDoNotDecode",
                    "4\r\n\"a\x81\"\r\n\"\x85\x40\"\r\n\"\x90\x53\"\r\n\"\x86\x40z\"\r\n",
                    {Kept("a\uFFFD", "a\x81"), Kept("\uFFFD", "\x85\x40"), Text("心"),
                     Kept("\uFFFDz", "\x86\x40z")}},
        EditorsFile{
            "LookAlikes",
            "3\r\n\"\x85\x40\"\r\n\"\x86\x40\"\r\n\"\x9F\"\r\n",
            {Kept("\uFFFD", "\x85\x40"), Kept("\uFFFD", "\x86\x40"), Kept("\uFFFD", "\x9F")}},
        EditorsFile{"SecondCodesOfACharacter",
                    "3\r\n\"\xED\x40\"\r\n\"\xFA\x5C\"\r\n\"\x87\x90\"\r\n",
                    {Kept("纊", "\xED\x40"), Kept("纊", "\xFA\x5C"), Kept("≒", "\x87\x90")}},
        // Counts too small, or none, and lines as hands write them: nothing is lost.
        EditorsFile{"NoCountLine", "\"a\"\r\n\"b\"\r\n", {Text("a"), Text("b")}},
        EditorsFile{
            "CountTooSmall", "1\r\n\"a\"\r\n\"b\"\r\n\"c\"\r\n", {Text("a"), Text("b"), Text("c")}},
        EditorsFile{"CountWithWords",
                    "3 entries\r\n\"a\"\r\n\"b\"\r\n\"c\"\r\n\"d\"\r\n",
                    {Text("a"), Text("b"), Text("c"), Text("d")}},
        EditorsFile{"BlankLineAndCommasAndQuotes",
                    "2\r\n" + store::Utf8ToCp932("猿も,木から") + "\r\n\r\n" +
                        store::Utf8ToCp932("\"猿も\"木\"から\"") + "\r\n\"x\"tail\r\n",
                    {Text("猿も,木から"), Text(""), Text("猿も\"木\"から"), Text("x\"tail")}},
        EditorsFile{"NulAtTheStartOfALine",
                    std::string("1\r\n\0\"a\"\r\n", 9),
                    {Kept("\uFFFD\"a\"", std::string("\0\"a\"", 4))}},
        EditorsFile{"Utf16LittleEndian",
                    Utf16("\"石の上にも→三年\"\r\n\"急がば回れ\"\r\n", false),
                    {Text("石の上にも→三年"), Text("急がば回れ")}},
        EditorsFile{"Utf16BigEndian",
                    Utf16("1\r\n\"花より団子\"\r\n一期一会\r\n", true),
                    {Text("花より団子"), Text("一期一会")}},
        EditorsFile{
            "CodePage932WithLineFeeds", "2\n\"\x90\x53\"\n\x8B\x5A", {Text("心"), Text("技")}},
        EditorsFile{"Utf8",
                    "2\r\n\"石の上にも→三年\"\r\n\"急がば回れ\"\r\n",
                    {Text("石の上にも→三年"), Text("急がば回れ")}},
        EditorsFile{"Utf8WithAMark",
                    kMark + "2\r\n\"猿も木から落ちる\"\r\n\"ｶﾀｶﾅ\"\r\n",
                    {Text("猿も木から落ちる"), Text("ｶﾀｶﾅ")}},
        EditorsFile{"Utf8WithLineFeedsAndNoLastLineEnd",
                    "3\n\"花より団子\"\n一期一会\n\"a,b\"",
                    {Text("花より団子"), Text("一期一会"), Text("a,b")}},
        EditorsFile{"Utf8AsLinuxWritesIt", kMark + "1\n\"波〜−\"\n", {Text("波～－")}}),
    [](const auto& info) { return std::string(info.param.name); });

class FromAnEditorWithAnEmoji : public DialogTest {};

TEST_F(FromAnEditorWithAnEmoji, TheSaveNamesTheEntryAndKeepsTheFileUntilItIsDeleted) {
  const std::string file = "2\n\"笑顔😀です\"\n\"あ\"\n";
  app.write_word_file(file);
  app.start();
  ASSERT_FALSE(app.runtime.ended());
  ASSERT_EQ(entries(), (Entries{"あ", "笑顔😀です"}));
  type("新");
  press("Cmd_Add");
  press("Command3");
  EXPECT_FALSE(app.runtime.ended());
  ASSERT_EQ(messages().size(), 1u);
  const std::string message = messages()[0];
  EXPECT_EQ(message.rfind("言葉「笑顔😀です」を保存できません。", 0), 0u) << message;
  EXPECT_NE(message.find("U+1F600"), std::string::npos) << message;
  EXPECT_EQ(ReadBytes(app.word_list_path()), file);
  EXPECT_EQ(count_files(app.config_root()), 0) << "no setting is written";

  const Entries listed = entries();
  const auto at = std::find(listed.begin(), listed.end(), "笑顔😀です") - listed.begin();
  widget("List_Words").press_item(static_cast<int>(at), 0);
  press("Cmd_Del");
  press("Command3");
  EXPECT_TRUE(app.runtime.ended());
  const Entries items = SavedLines(ReadBytes(app.word_list_path()));
  EXPECT_EQ(Sorted(items), Sorted({"2", Quoted("あ"), Quoted("新")}));
}

}  // namespace
