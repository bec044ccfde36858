/*
 * Checks how a word list goes to disk and back: a count line, then a quoted entry per line, saved
 * in code page 932 with CR LF ends. The WordListFileTest cases work on real files in a temporary
 * folder and look at the bytes, the mode and what else is left there. The other tests hand byte
 * strings to ReadWordListBytes and need no disk. An entry's path is bytes, then UTF-8 text in a
 * WordListRead, then bytes again from EncodeWordList. KeptEntryBytes, built from that same read,
 * lets the encoder put back original bytes that the text alone could not give.
 */
#include "store/word_list_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "store/cp932.h"
#include "store/utf8.h"
#include "support/temp_dir.h"
#include "support/utf16_text.h"

namespace store {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::Utf16;
using testing_support::WriteBytes;
using Entries = std::vector<std::string>;

// "a,b" and "心→技": count, then each entry quoted, CR LF after every item.
const std::string kExampleBytes(
    "\x32\x0D\x0A\x22\x61\x2C\x62\x22\x0D\x0A\x22\x90\x53\x81\xA8\x8B\x5A\x22\x0D\x0A", 20);
// The same list as UTF-8 text. In code page 932 心 is 90 53, → is 81 A8 and 技 is 8B 5A, so the 20
// bytes above are 3 for the count line, 7 for the first entry's line and 10 for the second's. The
// comma in "a,b" shows that an entry is not split there.
const Entries kExampleEntries = {"a,b", "心→技"};

// Google Test builds a new fixture for each test, so no file, link or mode set by one test reaches
// the next.
class WordListFileTest : public testing::Test {
 protected:
  // Gives the path alone and creates nothing: a test that has written nothing there starts with
  // the file missing.
  fs::path file() const { return temp_.path() / "Sorazumi"; }
  // Lists what lies in the temporary folder, to show that a save left no temporary file beside its
  // target. The order of directory_iterator is unspecified, so the names are sorted before a test
  // compares them.
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(temp_.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  testing_support::TempDir temp_;
};

TEST_F(WordListFileTest, WritesTheExampleByteForByte) {
  WriteWordList(file(), kExampleEntries);
  EXPECT_EQ(ReadBytes(file()), kExampleBytes);
}

TEST_F(WordListFileTest, ReadsTheExample) {
  // The input is the literal bytes and not the output of WriteWordList; a mistake shared by writer
  // and reader could otherwise cancel itself out.
  WriteBytes(file(), kExampleBytes);
  WordListRead read = ReadWordList(file());
  EXPECT_TRUE(read.complete) << read.failure;
  EXPECT_EQ(read.count_item, "2");
  EXPECT_EQ(read.entries, kExampleEntries);
}

TEST_F(WordListFileTest, EmptyListIsTheCountAlone) {
  WriteWordList(file(), {});
  // Zero entries still give a file of three bytes. That keeps an empty list, which reads as
  // complete, apart from a file with no bytes, which reads as incomplete in the EmptyFile case
  // below.
  EXPECT_EQ(ReadBytes(file()), "0\r\n");
  WordListRead read = ReadWordList(file());
  EXPECT_TRUE(read.complete);
  EXPECT_TRUE(read.entries.empty());
}

TEST_F(WordListFileTest, EntriesRoundTrip) {
  // Chosen for what could be lost on the way. Blanks at either end survive because they stand
  // inside the quotes. 表, ソ and 能 have 5C, the code of a backslash, as their second byte, so a
  // reader that looked at single bytes would misread them. The half-width katakana take one byte
  // each, and the empty entry must still count: the count line here is 15.
  const Entries entries = {"a,b",
                           "  leading",
                           "trailing  ",
                           "石の上にも→三年",
                           "",
                           "知らぬが仏、言わぬが花",
                           "「継続は力なり」",
                           "ｶﾀｶﾅ",
                           "\\backslash",
                           "表",
                           "~tilde",
                           "①Ⅰⅰ纊",
                           "\t tab",
                           ",",
                           "ソ能表"};
  WriteWordList(file(), entries);
  WordListRead read = ReadWordList(file());
  EXPECT_TRUE(read.complete) << read.failure;
  EXPECT_EQ(read.count_item, std::to_string(entries.size()));
  EXPECT_EQ(read.entries, entries);
}

TEST_F(WordListFileTest, MaximumCountIsWrittenAndMoreIsRefused) {
  // The limit itself is allowed: kMaxWordListEntries entries are written and read back, and one
  // more throws.
  Entries entries(kMaxWordListEntries, "x");
  WriteWordList(file(), entries);
  EXPECT_EQ(ReadWordList(file()).entries.size(), kMaxWordListEntries);

  // Taken after the good save, so the comparison at the end shows that the refused save left the
  // file as it was.
  const std::string before = ReadBytes(file());
  entries.push_back("x");
  EXPECT_THROW(WriteWordList(file(), entries), WordListError);
  EXPECT_EQ(ReadBytes(file()), before);
}

TEST_F(WordListFileTest, QuoteInsideAnEntryIsWrittenUnchangedAndReadBackWhole) {
  WriteWordList(file(), {R"(say "hi", then)", "next"});
  // Inner quotes are neither doubled nor escaped. Reading back works because the line end closes
  // an entry, not the next quote: the quote and comma after hi stay text, and just the outermost
  // pair is taken off.
  EXPECT_EQ(ReadBytes(file()), "2\r\n\"say \"hi\", then\"\r\n\"next\"\r\n");
  WordListRead read = ReadWordList(file());
  EXPECT_TRUE(read.complete);
  EXPECT_EQ(read.entries, (Entries{R"(say "hi", then)", "next"}));
}

TEST_F(WordListFileTest, UnencodableEntryIsNamedByItsTextAndKeepsTheOldFile) {
  WriteWordList(file(), kExampleEntries);
  try {
    // The first entry can be encoded and the second cannot, so the save fails part way through the
    // list. F0 9F 98 80 is U+1F600 in UTF-8, which code page 932 has no code for. The exception
    // must carry the whole entry as well as the character, so that a user can find it.
    WriteWordList(file(), {"fine", "smile \xF0\x9F\x98\x80"});
    FAIL() << "no error";
  } catch (const UnencodableEntry& e) {
    EXPECT_EQ(e.entry(), "smile \xF0\x9F\x98\x80");
    EXPECT_EQ(e.character(), U'\U0001F600');
    EXPECT_NE(std::string(e.what()).find("U+1F600"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("\"smile \xF0\x9F\x98\x80\""), std::string::npos)
        << e.what();
  }
  EXPECT_EQ(ReadBytes(file()), kExampleBytes);
  // The target is the sole name left, so the failed save has no temporary file to show for itself.
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Sorazumi"});
}

// Mode 0444 means "do not replace" to every user, root included, who the system would let.
TEST_F(WordListFileTest, AFileTheUserMayNotWriteIsNotReplaced) {
  WriteWordList(file(), kExampleEntries);
  ASSERT_EQ(::chmod(file().c_str(), 0444), 0);
  try {
    WriteWordList(file(), {"new"});
    ADD_FAILURE() << "a read-only file was replaced";
  } catch (const WordListError& e) {
    EXPECT_NE(std::string(e.what()).find(file().string()), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("read-only"), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadBytes(file()), kExampleBytes);
  struct stat st {};
  ASSERT_EQ(::stat(file().c_str(), &st), 0);
  // The mask 07777 drops the file type bits that st_mode also holds, leaving the permissions to
  // compare. The refusal must not loosen them.
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Sorazumi"});

  // One write bit, for anyone, and the file may be replaced again; it keeps its mode.
  ASSERT_EQ(::chmod(file().c_str(), 0644), 0);
  WriteWordList(file(), {"new"});
  EXPECT_EQ(ReadBytes(file()), "1\r\n\"new\"\r\n");
}

TEST_F(WordListFileTest, MissingFolderIsAnError) {
  // WriteWordList does not make parent folders; a caller that needs them makes them first, as
  // FolderForSaving does in the location tests.
  EXPECT_THROW(WriteWordList(temp_.path() / "missing" / "Sorazumi", kExampleEntries),
               WordListError);
  EXPECT_TRUE(fs::is_empty(temp_.path()));
}

TEST_F(WordListFileTest, FailedRenameKeepsTheTargetAndRemovesTheTemporary) {
  fs::create_directory(file());  // a non-empty folder cannot be replaced by a file
  WriteBytes(file() / "inside", "x");
  EXPECT_THROW(WriteWordList(file(), kExampleEntries), WordListError);
  EXPECT_TRUE(fs::is_directory(file()));
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Sorazumi"});
}

TEST_F(WordListFileTest, AnythingThereThatIsNotARegularFileIsRefusedAndLeft) {
  // The path exists but is no regular file. Replacing it would destroy the pipe, so the save has
  // to throw, name the path and leave it in place.
  ASSERT_EQ(::mkfifo(file().c_str(), 0644), 0);
  try {
    WriteWordList(file(), kExampleEntries);
    ADD_FAILURE() << "a pipe was written over";
  } catch (const WordListError& e) {
    EXPECT_NE(std::string(e.what()).find(file().string()), std::string::npos) << e.what();
  }
  EXPECT_TRUE(fs::is_fifo(file()));
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Sorazumi"});
  fs::remove(file());
  fs::create_directory(file());  // empty: rename() alone would not refuse it
  EXPECT_THROW(WriteWordList(file(), kExampleEntries), WordListError);
  EXPECT_TRUE(fs::is_directory(file()));
}

TEST_F(WordListFileTest, ThroughALinkTheFileItPointsToIsReplacedAndTheLinkKept) {
  const fs::path real = temp_.path() / "real";
  WriteBytes(real, "old");
  // The link's target is relative, so it resolves against the folder that holds the link. A rename
  // onto the link's own path would replace the link and leave "real" with its old bytes; the save
  // has to follow the link first.
  fs::create_symlink("real", file());
  WriteWordList(file(), kExampleEntries);
  EXPECT_TRUE(fs::is_symlink(file()));
  EXPECT_EQ(ReadBytes(real), kExampleBytes);
  // Plain byte order puts the capital S (53) before the small r (72).
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"Sorazumi", "real"}));
}

TEST_F(WordListFileTest, NewFileIs0644AndAnOldFileKeepsItsMode) {
  WriteWordList(file(), kExampleEntries);
  struct stat st {};
  ASSERT_EQ(::stat(file().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);

  ASSERT_EQ(::chmod(file().c_str(), 0600), 0);
  // A file put in the old one's place would bring its own mode with it. Here 0600 must survive, or
  // a list the user had closed to others would become readable to them after a save.
  WriteWordList(file(), {"x"});
  ASSERT_EQ(::stat(file().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(WordListFileTest, MissingFileIsIncompleteWithAReason) {
  // Reading reports trouble in the result and does not throw, unlike writing: complete is false
  // and failure names the path. An absent count line leaves count_item empty too.
  WordListRead read = ReadWordList(file());
  EXPECT_FALSE(read.complete);
  EXPECT_TRUE(read.entries.empty());
  EXPECT_TRUE(read.count_item.empty());
  EXPECT_NE(read.failure.find(file().string()), std::string::npos) << read.failure;
}

TEST_F(WordListFileTest, UnreadableFileIsIncompleteWithAReason) {
  fs::create_directory(file());
  WordListRead read = ReadWordList(file());
  EXPECT_FALSE(read.complete);
  EXPECT_TRUE(read.entries.empty());
  EXPECT_NE(read.failure.find(file().string()), std::string::npos) << read.failure;
}

TEST_F(WordListFileTest, APipeInTheFilesPlaceIsNotWaitedOn) {
  ASSERT_EQ(::mkfifo(file().c_str(), 0644), 0);
  WordListRead read = ReadWordList(file());  // with no writer, opening it would block
  EXPECT_FALSE(read.complete);
  EXPECT_NE(read.failure.find(file().string()), std::string::npos) << read.failure;
  EXPECT_TRUE(fs::is_fifo(file()));
}

// One input for ReadWordListBytes and the result it must give. The encoding comes last with a
// default, so the rows read as code page 932 can leave it out.
struct ReadCase {
  // Becomes part of the test's name, so it must be unique in the table and hold nothing but
  // letters, digits and underscores.
  const char* name;
  std::string bytes;
  // The first line up to a comma when it starts as a number, kept as text: "3 entries" stays
  // whole, and 2,"a" gives "2" with a as the first entry. It is empty when the first line is
  // itself an entry, as with a quoted "2".
  std::string count_item;
  // Blanks around a line go, then an opening quote, and a closing one if the line ends with it. So
  // "a"junk,x gives a"junk,x, since its last character is no quote, and a line that is one lone
  // quote gives an empty entry.
  Entries entries;
  // False when fewer entries are found than the count promises, or when there are no bytes at all.
  // A count of 3 with two entries is incomplete; 2.5 promises 2 and is met by two; 0 and -5
  // promise nothing, and more entries than promised do no harm.
  bool complete;
  // A UTF-8 mark or a character of three or more bytes makes the text UTF-8, provided that the
  // whole file is valid UTF-8. One bad sequence turns it all to code page 932, even after a mark.
  // Plain ASCII without a mark counts as code page 932.
  WordListEncoding encoding = WordListEncoding::kCodePage932;
};

// Google Test finds this by argument-dependent lookup, so it must stay in the namespace of
// ReadCase. Without it a failing case would be printed as raw bytes and not by its name.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class WordListReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(WordListReadTest, ReadsEveryEntryLine) {
  const ReadCase& c = GetParam();
  WordListRead read = ReadWordListBytes(c.bytes);
  EXPECT_EQ(read.count_item, c.count_item);
  EXPECT_EQ(read.entries, c.entries);
  EXPECT_EQ(read.complete, c.complete);
  // failure and complete go together: a reason is given exactly when the read is incomplete, so a
  // caller may test either.
  EXPECT_EQ(read.failure.empty(), c.complete) << read.failure;
  EXPECT_EQ(read.encoding, c.encoding);
}

constexpr auto kUtf8 = WordListEncoding::kUtf8;
constexpr auto kUtf16 = WordListEncoding::kUtf16;
// The UTF-8 byte order mark. It is joined with + because a digit right after \xBF in one literal
// would be read as part of the hex escape.
const std::string kMark = "\xEF\xBB\xBF";

// Two rows pass a length because their bytes hold NULs, which would end a plain literal. The NUL
// row has 3 + 6 + 6 = 15 bytes; its first entry keeps both quotes because the NUL stands before
// the opening one, so the line does not begin with a quote. The lone surrogate row has 11 bytes:
// D83D without its second half and the single byte left at the end each become U+FFFD around the
// a. In the row with LF then CR, each ends a line, which gives an empty entry before b.
INSTANTIATE_TEST_SUITE_P(
    Files, WordListReadTest,
    testing::Values(
        ReadCase{"CountThreeWithTwoItems", "3\r\n\"a\"\r\n\"b\"\r\n", "3", {"a", "b"}, false},
        // A count too small loses nothing: every line is an entry.
        ReadCase{"CountOneWithTwoItems", "1\r\n\"a\"\r\n\"b\"\r\n", "1", {"a", "b"}, true},
        ReadCase{"FractionalCount",
                 "3.5\r\n\"a\"\r\n\"b\"\r\n\"c\"\r\n\"d\"\r\n",
                 "3.5",
                 {"a", "b", "c", "d"},
                 true},
        ReadCase{"FractionalCountPromisesItsWholePart",
                 "2.5\r\n\"a\"\r\n\"b\"\r\n",
                 "2.5",
                 {"a", "b"},
                 true},
        ReadCase{"ZeroCount", "0\r\n\"a\"\r\n", "0", {"a"}, true},
        ReadCase{"NegativeCount", "-5\r\n\"a\"\r\n", "-5", {"a"}, true},
        ReadCase{"CountWithWords",
                 "3 entries\r\n\"a\"\r\n\"b\"\r\n\"c\"\r\n\"d\"\r\n",
                 "3 entries",
                 {"a", "b", "c", "d"},
                 true},
        ReadCase{"CountLineWithAnEntryAfterAComma", "2,\"a\"\r\n\"b\"\r\n", "2", {"a", "b"}, true},
        // No count line: a first line that is no number is an entry.
        ReadCase{"QuotedFirstLineIsASaying", "\"a\"\r\n\"b\"\r\n", "", {"a", "b"}, true},
        ReadCase{"QuotedNumberIsASaying", "\"2\"\r\n\"a\"\r\n", "", {"2", "a"}, true},
        ReadCase{"TextFirstLineIsASaying", "many\r\n\"a\"\r\n", "", {"many", "a"}, true},
        ReadCase{"EmptyFile", "", "", {}, false}, ReadCase{"BlanksOnly", "  \t", "", {""}, true},
        ReadCase{"CountWithoutLineEnd", "0", "0", {}, true},
        ReadCase{"LastItemWithoutLineEnd", "1\r\n\"a\"", "1", {"a"}, true},
        // Nothing of a line is dropped.
        ReadCase{"UnquotedCommaStaysInItsEntry",
                 "2\r\n猿も,木から\r\n\"b\"\r\n",
                 "2",
                 {"猿も,木から", "b"},
                 true,
                 kUtf8},
        ReadCase{"QuotesInsideStay",
                 "1\r\n\"猿も\"木\"から\"\r\n",
                 "1",
                 {"猿も\"木\"から"},
                 true,
                 kUtf8},
        ReadCase{"TextAfterTheClosingQuoteStays",
                 "2\r\n\"a\"junk,x\r\n\"b\" \r\n",
                 "2",
                 {"a\"junk,x", "b"},
                 true},
        ReadCase{"UnterminatedQuote", "1\r\n\"a,b\r\nc", "1", {"a,b", "c"}, true},
        ReadCase{"LoneQuote", "1\r\n\"\r\n", "1", {""}, true},
        ReadCase{"BlanksAroundTheQuotes", "1\r\n  \t\"  a \" \r\n", "1", {"  a "}, true},
        ReadCase{"BlanksAroundAnUnquotedLine", "1\r\n  a b \r\n", "1", {"a b"}, true},
        ReadCase{
            "BlankLineIsAnEmptyEntry", "2\r\n\"a\"\r\n\r\n\"b\"\r\n", "2", {"a", "", "b"}, true},
        ReadCase{"LoneLineFeeds", "2\n\"a\"\n\"b\"\n", "2", {"a", "b"}, true},
        ReadCase{"LoneCarriageReturns", "2\r\"a\"\rb\r", "2", {"a", "b"}, true},
        ReadCase{"LineFeedThenCarriageReturnIsTwoEnds", "2\n\r\"b\"", "2", {"", "b"}, true},
        ReadCase{"EmptyQuotedItem", "1\r\n\"\"\r\n", "1", {""}, true},
        ReadCase{"TrailByteIsNotADelimiter", "1\r\n\"\x95\x5C\x83\x5C\"\r\n", "1", {"表ソ"}, true},
        ReadCase{"BadBytesBecomeReplacements", "1\r\n\"\x81\"\r\n", "1", {"\xEF\xBF\xBD"}, true},
        ReadCase{"NulIsShownAsAReplacement",
                 std::string("2\r\n\0\"a\"\r\n\"b\0\"\r\n", 15),
                 "2",
                 {"\xEF\xBF\xBD\"a\"", "b\xEF\xBF\xBD"},
                 true},
        // What text editors write.
        ReadCase{"Utf8",
                 "2\r\n\"石の上にも三年\"\r\n\"a,b\"\r\n",
                 "2",
                 {"石の上にも三年", "a,b"},
                 true,
                 kUtf8},
        ReadCase{"Utf8WithAMark",
                 kMark + "2\r\n\"急がば回れ\"\r\n\"心→技\"\r\n",
                 "2",
                 {"急がば回れ", "心→技"},
                 true,
                 kUtf8},
        ReadCase{"Utf8LineFeedsAndNoLastLineEnd",
                 "3\n\"猿も木から落ちる\"\n\"b\"\n\"七転び八起き\"",
                 "3",
                 {"猿も木から落ちる", "b", "七転び八起き"},
                 true,
                 kUtf8},
        ReadCase{"Utf8UnquotedLines",
                 kMark + "2\n一期一会\n 花より団子 \n",
                 "2",
                 {"一期一会", "花より団子"},
                 true,
                 kUtf8},
        ReadCase{"Utf8WithoutACountLine",
                 kMark + "\"一期一会\"\n\"花より団子\"\n",
                 "",
                 {"一期一会", "花より団子"},
                 true,
                 kUtf8},
        ReadCase{"MarkBeforeAsciiOnly", kMark + "1\r\n\"abc\"\r\n", "1", {"abc"}, true, kUtf8},
        ReadCase{"Utf8TakesTheCodePagesForms", "1\n\"〜−—\"\n", "1", {"～－―"}, true, kUtf8},
        ReadCase{"Utf8KeepsWhatTheCodePageLacks", "1\n\"笑顔😀\"\n", "1", {"笑顔😀"}, true, kUtf8},
        ReadCase{"AsciiIsReadTheSameEitherWay", "1\n\"plain\"", "1", {"plain"}, true},
        // ﾃｽ in code page 932 is also ½ in UTF-8: without a mark, two-byte characters alone
        // are not enough.
        ReadCase{"HalfWidthKatakanaThatLookLikeUtf8", "1\r\n\"\xC3\xBD\"\r\n", "1", {"ﾃｽ"}, true},
        ReadCase{"MarkBeforeTwoByteCharacters", kMark + "1\n\"½\"\n", "1", {"½"}, true, kUtf8},
        // 心 in code page 932 is not UTF-8; one bad sequence and the whole file is code page 932.
        ReadCase{"CodePage932IsNotTakenForUtf8", "1\r\n\"\x90\x53\"\r\n", "1", {"心"}, true},
        ReadCase{"MostlyUtf8ButOneBadByte",
                 "2\r\n\"ab\"\r\n\"\xE5\xBF\x83\x81\"\r\n",
                 "2",
                 {"ab", Cp932ToUtf8("\xE5\xBF\x83\x81")},
                 true},
        // A mark before code page 932 text is dropped, not read as text.
        ReadCase{"MarkBeforeCodePage932", kMark + "1\r\n\"\x90\x53\"\r\n", "1", {"心"}, true},
        // Notepad's "Unicode": UTF-16 after a mark, in either byte order.
        ReadCase{"Utf16LittleEndian",
                 Utf16("2\r\n\"猿も木から\"\r\n\"a,b\"\r\n", false),
                 "2",
                 {"猿も木から", "a,b"},
                 true,
                 kUtf16},
        ReadCase{"Utf16BigEndian",
                 Utf16("\"一期一会\"\n\"心→技\"", true),
                 "",
                 {"一期一会", "心→技"},
                 true,
                 kUtf16},
        ReadCase{"Utf16BeyondTheBasicPlane",
                 Utf16("1\r\n\"笑顔😀\"\r\n", false),
                 "1",
                 {"笑顔😀"},
                 true,
                 kUtf16},
        ReadCase{"Utf16TakesTheCodePagesForms",
                 Utf16("1\r\n\"〜\"\r\n", true),
                 "1",
                 {"～"},
                 true,
                 kUtf16},
        ReadCase{"Utf16LoneSurrogateAndOddByte",
                 std::string("\xFF\xFE"
                             "1\0\n\0\x3D\xD8"
                             "a\0b",
                             11),
                 "1",
                 {"\xEF\xBF\xBD"
                  "a\xEF\xBF\xBD"},
                 true,
                 kUtf16}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// A file of these entry bytes, as the program writes it.
std::string FileOf(const Entries& entry_bytes) {
  // Takes entries already in their file bytes and encodes nothing, so it can build files that no
  // UTF-8 text would give. FileOf({"z"}) is 1, CR LF, "z" in quotes, CR LF.
  std::string file = std::to_string(entry_bytes.size()) + "\r\n";
  for (const std::string& e : entry_bytes) file += "\"" + e + "\"\r\n";
  return file;
}

struct KeptCase {
  const char* name;
  // Raw file bytes, not UTF-8, although the type is the same as that of decoded entries.
  Entries entry_bytes;
};

void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }

class KeptBytesTest : public testing::TestWithParam<KeptCase> {};

// An entry the user did not touch is written back as it was read, whatever its bytes.
TEST_P(KeptBytesTest, ASaveWithOneEntryAddedWritesEveryOtherAsRead) {
  const Entries& bytes = GetParam().entry_bytes;
  const WordListRead read = ReadWordListBytes(FileOf(bytes));
  ASSERT_TRUE(read.complete) << read.failure;
  // The rest means something just for this encoding: a file read as UTF-8 has no bytes kept.
  ASSERT_EQ(read.encoding, WordListEncoding::kCodePage932);
  Entries entries = read.entries;
  entries.push_back("新");
  Entries expected = bytes;
  expected.push_back(Utf8ToCp932("新"));
  // The added entry has no kept bytes and takes the ordinary encoding. The others must come out as
  // they went in: U+FFFD has no code in code page 932, so an entry such as a followed by a lone 81
  // could not be saved from its text.
  EXPECT_EQ(EncodeWordList(entries, KeptEntryBytes(read)), FileOf(expected));
}

// FA 5C and ED 40 both decode to 纊, and 85 40 and 86 40 both to U+FFFD, so one text can stand for
// several byte forms. They are handed out in file order: three look-alikes read as 85 40, 86 40,
// 85 40 are written in that same order.
INSTANTIATE_TEST_SUITE_P(
    Files, KeptBytesTest,
    testing::Values(KeptCase{"LoneLeadByte", {"a\x81", "b"}},
                    KeptCase{"LeadByteAtTheEnd", {"b", "\x9F"}},
                    KeptCase{"UnmappedPair", {"\x85\x40", "x"}},
                    KeptCase{"SecondCodesOfCharacters", {"\xED\x40", "\x87\x90", "\xEE\xF9"}},
                    KeptCase{"LookAlikesKeepTheirOrder", {"\x85\x40", "\x86\x40", "\x85\x40"}},
                    KeptCase{"OneCharacterByBothCodes", {"\xFA\x5C", "\xED\x40", "\xFA\x5C"}},
                    KeptCase{"NothingToKeep", {"\x90\x53\x81\xA8\x8B\x5A", "a,b", ""}}),
    [](const testing::TestParamInfo<KeptCase>& info) { return info.param.name; });

TEST(KeptBytes, ADeletedLookAlikeTakesTheLastBytesOfItsTextWithIt) {
  const WordListRead read = ReadWordListBytes(FileOf({"\x85\x40", "z", "\x86\x40"}));
  ASSERT_EQ(read.entries, (Entries{"\uFFFD", "z", "\uFFFD"}));
  const KeptEntryBytes kept(read);
  // With equal texts nothing tells which of the two was deleted. The one that is left takes the
  // first bytes kept for its text, 85 40, and 86 40 is dropped even if the user deleted the other.
  EXPECT_EQ(EncodeWordList({"\uFFFD", "z"}, kept), FileOf({"\x85\x40", "z"}));
  // Kept bytes whose text is no longer in the list are not written, and the count follows the
  // list, not the file that was read.
  EXPECT_EQ(EncodeWordList({"z"}, kept), FileOf({"z"}));
}

// Lines written by hand come back as the same entries, each between quotes, with the true
// count; bytes that have no character, and NULs, come back as they were.
TEST(KeptBytes, EveryHandWrittenLineComesBackAsTheSameEntry) {
  const Entries lines = {Utf8ToCp932("猿も,木から"),
                         Utf8ToCp932("\"猿も\"木\"から\""),
                         "",
                         "  \"a\" ",
                         "\"x\"junk",
                         std::string("\0\"n\"", 4),
                         "\"\x81\"tail",
                         "\""};
  // What the lines above become, still as bytes: outer blanks and outer quotes are gone, while
  // inner quotes, the NUL and the lone 81 remain. FileOf then puts a fresh pair of quotes around
  // each.
  const Entries saved = {Utf8ToCp932("猿も,木から"),
                         Utf8ToCp932("猿も\"木\"から"),
                         "",
                         "a",
                         "x\"junk",
                         std::string("\0\"n\"", 4),
                         "\x81\"tail",
                         ""};
  // The count is too small for the eight lines, which loses none of them; the save then writes the
  // true count, 9 with the added entry.
  std::string file = "1\r\n";
  for (const std::string& line : lines) file += line + "\r\n";
  const WordListRead read = ReadWordListBytes(file);
  ASSERT_TRUE(read.complete) << read.failure;
  ASSERT_EQ(read.entries.size(), lines.size());
  Entries entries = read.entries;
  entries.push_back("新");
  Entries expected = saved;
  expected.push_back(Utf8ToCp932("新"));
  const std::string written = EncodeWordList(entries, KeptEntryBytes(read));
  EXPECT_EQ(written, FileOf(expected));
  // Reading the saved file gives the same texts again, so a second save has nothing left to tidy.
  EXPECT_EQ(ReadWordListBytes(written).entries, entries);
}

TEST(KeptBytes, AUtf16FileIsSavedInCodePage932WithCrLf) {
  for (bool big_endian : {false, true}) {
    const WordListRead read = ReadWordListBytes(Utf16("\"石の上にも→三年\"\n〜\n", big_endian));
    ASSERT_EQ(read.encoding, WordListEncoding::kUtf16);
    // The UTF-16 source has no count line and an unquoted second line; the save supplies both
    // count and quotes. 〜 is read as ～, the form code page 932 has a code for, and so it can be
    // written as 81 60.
    EXPECT_EQ(EncodeWordList(read.entries, KeptEntryBytes(read)),
              FileOf({Utf8ToCp932("石の上にも→三年"), "\x81\x60"}));
  }
}

TEST(KeptBytes, AUtf8FileIsSavedInCodePage932WithCrLf) {
  // The literal is split after the mark because \xBF2 would be taken as one hex escape.
  const WordListRead read = ReadWordListBytes(
      "\xEF\xBB\xBF"
      "2\n\"石の上にも→三年\"\n\"〜\"");
  ASSERT_EQ(read.encoding, WordListEncoding::kUtf8);
  // The file's own bytes are UTF-8 and would be wrong in a code page 932 file, so none are kept
  // and the entries are encoded from their text.
  EXPECT_TRUE(read.kept.empty());
  EXPECT_EQ(EncodeWordList(read.entries, KeptEntryBytes(read)),
            FileOf({Utf8ToCp932("石の上にも→三年"), "\x81\x60"}));
}

}  // namespace
}  // namespace store
