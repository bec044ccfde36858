// The reader against large and hostile files: it must stay linear, bounded and crash-free.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "store/word_list_file.h"
#include "support/temp_dir.h"

namespace store {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

// Counted in units of 2^20, so this is 104,857,600 bytes.
constexpr std::size_t kHundredMegabytes = 100u << 20;

TEST(WordListRobustness, ReadsAHundredMegabyteFile) {
  testing_support::TempDir temp;
  // 心→技, a comma and some ASCII: two-byte characters and separators all through the file.
  const std::string entry = "\x90\x53\x81\xA8\x8B\x5A,ab cd " + std::string(990, 'x');
  // An entry is 6 bytes of Japanese, 7 of ",ab cd " and 990 of x, 1003 in all. The quotes and line
  // end make a line of 1007 bytes, and the quotes keep the comma inside the entry.
  const std::string line = "\"" + entry + "\"\r\n";
  // Rounds down: 104,857,600 / 1007 gives 104,128 lines, and the remainder is less than one line.
  // That is why the size check below allows for one line less.
  const std::size_t count = kHundredMegabytes / line.size();
  std::string bytes = std::to_string(count) + "\r\n";
  // The extra 64 bytes leave room for the count line, so appending never has to move the large
  // buffer.
  bytes.reserve(kHundredMegabytes + 64);
  for (std::size_t i = 0; i < count; ++i) bytes += line;
  ASSERT_GE(bytes.size(), kHundredMegabytes - line.size());
  WriteBytes(temp.path() / "big", bytes);
  // clear() alone keeps the capacity, so the shrink asks for the memory back before the reader
  // builds its own copy of the data.
  bytes.clear();
  bytes.shrink_to_fit();

  auto start = std::chrono::steady_clock::now();
  WordListRead read = ReadWordList(temp.path() / "big");
  auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  EXPECT_TRUE(read.complete) << read.failure;
  // Stops the test on a mismatch, because front() and back() below need a vector that is not
  // empty.
  ASSERT_EQ(read.entries.size(), count);
  // The file holds code page 932 bytes, while the entries are expected back as UTF-8.
  const std::string expected = "心→技,ab cd " + std::string(990, 'x');
  EXPECT_EQ(read.entries.front(), expected);
  EXPECT_EQ(read.entries.back(), expected);
  // Generous, to fit sanitizers and slow machines; a quadratic reader takes hours.
  EXPECT_LT(seconds, 60) << "reading took " << seconds << " s";
}

TEST(WordListRobustness, OneHundredMegabyteItemIsReadLinearly) {
  // An unterminated quote that runs to the end, and an unquoted item full of blanks.
  std::string quoted = "2\r\n\"" + std::string(kHundredMegabytes / 2, ',');
  // The blanks on both sides have to go, leaving just "x". Rescanning the 50 MiB run for each
  // blank would take quadratic time.
  std::string unquoted =
      "1\r\n" + std::string(kHundredMegabytes / 2, ' ') + "x" + std::string(1000, ' ');
  auto start = std::chrono::steady_clock::now();
  WordListRead a = ReadWordListBytes(quoted);
  WordListRead b = ReadWordListBytes(unquoted);
  auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The count promises two items, but the open quote swallows every comma up to the end. One item
  // comes back, and the read is reported incomplete.
  EXPECT_FALSE(a.complete);
  ASSERT_EQ(a.entries.size(), 1u);
  EXPECT_EQ(a.entries[0].size(), kHundredMegabytes / 2);
  EXPECT_TRUE(b.complete);
  EXPECT_EQ(b.entries, std::vector<std::string>{"x"});
  EXPECT_LT(seconds, 60);
}

struct HostileCase {
  const char* name;
  // A std::string rather than a C string, so that a case can hold NUL bytes.
  std::string bytes;
  std::size_t entries;
  bool complete;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class WordListHostileTest : public testing::TestWithParam<HostileCase> {};

TEST_P(WordListHostileTest, EndsWithoutCrashOrRunaway) {
  const HostileCase& c = GetParam();
  WordListRead read = ReadWordListBytes(c.bytes);
  EXPECT_EQ(read.entries.size(), c.entries);
  EXPECT_EQ(read.complete, c.complete) << read.failure;
}

// Complete means the count was met. "-5" is used up as a count and leaves one entry, whereas the
// 1e300 case reads its single entry and still falls short. NulCount passes its length of 8, as the
// text would otherwise end at its first byte.
INSTANTIATE_TEST_SUITE_P(
    Inputs, WordListHostileTest,
    testing::Values(HostileCase{"Nul", std::string(1, '\0'), 1, true},
                    HostileCase{"NulCount", std::string("\0\r\n\"a\"\r\n", 8), 2, true},
                    HostileCase{"BadBytes", "\xFE\x81\r\n\x81\x22\x85\x40", 2, true},
                    HostileCase{"BadBytesInEntries", "2\r\n\x81\r\n\"\x81\"\xFC", 2, true},
                    HostileCase{"UnterminatedQuote", "\"", 1, true},
                    HostileCase{"UnterminatedQuoteEntry", "5\r\n\"abc", 1, false},
                    HostileCase{"TwentyNines", "99999999999999999999\r\n\"a\"\r\n\"b\"", 2, false},
                    HostileCase{"Minus5", "-5\r\n\"a\"\r\n", 1, true},
                    HostileCase{"Exp300", "1e300\r\n\"a\"\r\n", 1, false},
                    HostileCase{"Exp999", "1e999\r\n\"a\"\r\n\"b\"\r\n", 2, false},
                    HostileCase{"Exp999Alone", "1e999", 0, false},
                    HostileCase{"OnlySeparators", "9\r\n,,,\r\n\r\n", 2, false},
                    HostileCase{"HalfAUtf16Mark", "\xFF", 1, true},
                    HostileCase{"Utf16MarkAlone", "\xFF\xFE", 0, false},
                    HostileCase{"OnlyQuotes", "3\r\n\"\"\"\"\"\"", 1, false}),
    [](const testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

// A huge count on a file with many items must read them all and stop at the end.
TEST(WordListRobustness, HugeCountStopsAtTheLastItem) {
  // 1e999 is beyond the range of a double, so only the end of the bytes can stop the reading.
  std::string bytes = "1e999\r\n";
  for (int i = 0; i < 100000; ++i) bytes += "a\n";
  WordListRead read = ReadWordListBytes(bytes);
  EXPECT_FALSE(read.complete);
  EXPECT_EQ(read.entries.size(), 100000u);
}

}  // namespace
}  // namespace store
