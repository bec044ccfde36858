#include "store/cp932.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace store {
namespace {

std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

std::string Bytes(std::uint16_t code) {
  std::string out;
  if (code > 0xFF) out += static_cast<char>(code >> 8);
  out += static_cast<char>(code & 0xFF);
  return out;
}

std::string Hex(std::string_view bytes) {
  std::string out;
  for (unsigned char b : bytes) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", b);
    out += buf;
  }
  return out;
}

bool IsLead(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsTrail(unsigned b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

const std::string kReplacement = "\xEF\xBF\xBD";

// Every code, single and double byte, that decodes to a character.
std::map<std::uint16_t, std::string> AllDecodedCodes() {
  std::map<std::uint16_t, std::string> codes;
  for (unsigned b = 0; b <= 0xFF; ++b) {
    if (!IsLead(b)) codes[static_cast<std::uint16_t>(b)] = Cp932ToUtf8(Bytes(b));
  }
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsLead(lead)) continue;
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      if (!IsTrail(trail)) continue;
      auto code = static_cast<std::uint16_t>(lead << 8 | trail);
      std::string text = Cp932ToUtf8(Bytes(code));
      if (text != kReplacement) codes[code] = text;
    }
  }
  return codes;
}

// Codes that are a second form of a character Windows writes with another code.
struct Duplicate {
  std::uint16_t code;
  std::uint16_t windows_code;
};

const Duplicate kDuplicates[] = {
    // NEC row 13 symbols that are also in JIS row 2.
    {0x8790, 0x81E0},  // ≒
    {0x8791, 0x81DF},  // ≡
    {0x8792, 0x81E7},  // ∫
    {0x8795, 0x81E3},  // √
    {0x8796, 0x81DB},  // ⊥
    {0x8797, 0x81DA},  // ∠
    {0x879A, 0x81E6},  // ∵
    {0x879B, 0x81BF},  // ∩
    {0x879C, 0x81BE},  // ∪
    // IBM extension symbols that are also in NEC row 13 or JIS.
    {0xFA4A, 0x8754},  // Ⅰ
    {0xFA53, 0x875D},  // Ⅹ
    {0xFA54, 0x81CA},  // ￢
    {0xFA58, 0x878A},  // ㈱
    {0xFA59, 0x8782},  // №
    {0xFA5A, 0x8784},  // ℡
    {0xFA5B, 0x81E6},  // ∵
    // NEC-selected IBM extensions: Windows writes the IBM rows.
    {0xEEEF, 0xFA40},  // ⅰ
    {0xEEF8, 0xFA49},  // ⅹ
    {0xEEF9, 0x81CA},  // ￢
    {0xEEFA, 0xFA55},  // ￤
    {0xEEFB, 0xFA56},  // ＇
    {0xEEFC, 0xFA57},  // ＂
    {0xED40, 0xFA5C},  // 纊
    {0xED41, 0xFA5D},  // 褜
    {0xEEEC, 0xFC4B},  // 黑
};

TEST(Cp932, EveryCodeRoundTripsExceptTheKnownDuplicates) {
  std::map<std::uint16_t, std::string> codes = AllDecodedCodes();
  // 256 single bytes less 60 lead bytes; 7,724 characters and 1,880 user-defined codes.
  EXPECT_EQ(codes.size(), 196u + 9604u);

  std::map<std::uint16_t, std::uint16_t> listed;
  for (const Duplicate& d : kDuplicates) listed[d.code] = d.windows_code;

  int duplicates = 0;
  for (const auto& [code, text] : codes) {
    std::string encoded = Utf8ToCp932(text);
    if (encoded == Bytes(code)) continue;
    ++duplicates;
    // The preferred form must decode to the same character...
    EXPECT_EQ(Cp932ToUtf8(encoded), text) << std::hex << code;
    // ...and be the one Windows writes where we know it.
    auto it = listed.find(code);
    if (it != listed.end()) {
      EXPECT_EQ(Hex(encoded), Hex(Bytes(it->second))) << std::hex << code;
    }
    // The only duplicates are in NEC row 13 and the two IBM extension blocks.
    unsigned lead = code >> 8;
    EXPECT_TRUE(lead == 0x87 || lead == 0xED || lead == 0xEE || (lead >= 0xFA && lead <= 0xFC))
        << std::hex << code;
  }
  // 9 in NEC row 13, 15 in the IBM rows, all 374 NEC-selected IBM extensions.
  EXPECT_EQ(duplicates, 398);
  for (const Duplicate& d : kDuplicates) {
    EXPECT_EQ(Hex(Utf8ToCp932(Cp932ToUtf8(Bytes(d.code)))), Hex(Bytes(d.windows_code)))
        << std::hex << d.code;
  }
}

struct Mapping {
  std::uint16_t code;
  char32_t character;
};

void PrintTo(const Mapping& m, std::ostream* os) {
  *os << std::hex << m.code << " U+" << static_cast<unsigned>(m.character) << std::dec;
}

class Cp932MappingTest : public testing::TestWithParam<Mapping> {};

// Where code page 932 differs from JIS and plain Shift_JIS decoders.
TEST_P(Cp932MappingTest, DecodesAndEncodesBothWays) {
  const Mapping& m = GetParam();
  EXPECT_EQ(Hex(Cp932ToUtf8(Bytes(m.code))), Hex(Utf8(m.character)));
  EXPECT_EQ(Hex(Utf8ToCp932(Utf8(m.character))), Hex(Bytes(m.code)));
}

INSTANTIATE_TEST_SUITE_P(
    Named, Cp932MappingTest,
    testing::Values(Mapping{0x5C, 0x5C}, Mapping{0x7E, 0x7E}, Mapping{0x815F, 0xFF3C},
                    Mapping{0x8160, 0xFF5E}, Mapping{0x8161, 0x2225}, Mapping{0x817C, 0xFF0D},
                    Mapping{0x8191, 0xFFE0}, Mapping{0x8192, 0xFFE1}, Mapping{0x81CA, 0xFFE2},
                    Mapping{0x81E0, 0x2252}, Mapping{0x81E6, 0x2235}, Mapping{0x81A8, 0x2192},
                    Mapping{0x80, 0x80}, Mapping{0xA0, 0xF8F0}, Mapping{0xFD, 0xF8F1},
                    Mapping{0xFE, 0xF8F2}, Mapping{0xFF, 0xF8F3}, Mapping{0xA1, 0xFF61},
                    Mapping{0xDF, 0xFF9F}, Mapping{0xB1, 0xFF71}, Mapping{0x00, 0x00},
                    Mapping{0x8740, 0x2460}, Mapping{0x8754, 0x2160}, Mapping{0x8782, 0x2116},
                    Mapping{0x8793, 0x222E}, Mapping{0x8799, 0x22BF}, Mapping{0xFA40, 0x2170},
                    Mapping{0xFA5C, 0x7E8A}, Mapping{0xFC4B, 0x9ED1}, Mapping{0xF040, 0xE000},
                    Mapping{0xF0FC, 0xE0BB}, Mapping{0xF140, 0xE0BC}, Mapping{0xF9FC, 0xE757},
                    Mapping{0x8140, 0x3000}, Mapping{0x889F, 0x4E9C}, Mapping{0x9053, 0x5FC3},
                    Mapping{0x8B5A, 0x6280}, Mapping{0x815C, 0x2015}, Mapping{0x82A0, 0x3042}));

// Characters that Windows reads from code page 932 differently, or not at all, and that
// therefore must not be written as any code.
TEST(Cp932, RefusesCharactersWithoutACode) {
  for (char32_t c :
       {char32_t{0xA5}, char32_t{0x203E}, char32_t{0x301C}, char32_t{0x2016}, char32_t{0x2212},
        char32_t{0xA2}, char32_t{0xA3}, char32_t{0xAC}, char32_t{0xE758}, char32_t{0xFFFD},
        char32_t{0x1F600}, char32_t{0x20B9F}, char32_t{0xE9}}) {
    EXPECT_THROW(Utf8ToCp932(Utf8(c)), EncodingError) << std::hex << static_cast<unsigned>(c);
  }
}

TEST(Cp932, EncodingErrorNamesTheCharacter) {
  try {
    Utf8ToCp932("ok \xF0\x9F\x98\x80");
    FAIL() << "no error";
  } catch (const EncodingError& e) {
    EXPECT_NE(std::string(e.what()).find("U+1F600"), std::string::npos) << e.what();
    EXPECT_EQ(e.character(), U'\U0001F600');
  }
}

// What a save may encode afresh and what it must write back as read.
TEST(Cp932, DecodingTellsWhetherEncodingGivesTheBytesBack) {
  int kept = 0;
  for (const auto& [code, text] : AllDecodedCodes()) {
    const Cp932Decoding decoded = DecodeCp932("<" + Bytes(code) + ">");
    EXPECT_EQ(decoded.text, "<" + text + ">");
    EXPECT_EQ(decoded.encodes_back, Utf8ToCp932(text) == Bytes(code)) << std::hex << code;
    kept += !decoded.encodes_back;
  }
  EXPECT_EQ(kept, 9 + 15 + 374);  // the duplicates counted above
  for (const char* bad : {"a\x81", "\x85\x40", "\x81\x22", "\xFC\x4C", "ok\x81\xAD"})
    EXPECT_FALSE(DecodeCp932(bad).encodes_back) << Hex(bad);
  EXPECT_TRUE(DecodeCp932("").encodes_back);
  EXPECT_TRUE(DecodeCp932("\x90\x53\x81\xA8\x8B\x5A").encodes_back);  // 心→技
}

TEST(Cp932, RefusesInvalidUtf8) {
  for (const char* bad : {"\x80", "\xC3", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80",
                          "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80", "a\xE3\x81", "\xFF"}) {
    EXPECT_THROW(Utf8ToCp932(bad), EncodingError) << Hex(bad);
  }
}

struct BadBytes {
  const char* name;
  std::string bytes;
  std::string utf8;
};

void PrintTo(const BadBytes& c, std::ostream* os) { *os << c.name; }

class Cp932BadBytesTest : public testing::TestWithParam<BadBytes> {};

TEST_P(Cp932BadBytesTest, ReplacesEachUndecodableUnit) {
  EXPECT_EQ(Hex(Cp932ToUtf8(GetParam().bytes)), Hex(GetParam().utf8));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, Cp932BadBytesTest,
    testing::Values(
        BadBytes{"LeadAtEnd", "a\x81", "a" + kReplacement},
        BadBytes{"LeadBeforeAscii", "\x81\x21x", kReplacement + "!x"},
        BadBytes{"LeadBeforeQuote", "\x81\x22", kReplacement + "\""},
        BadBytes{"LeadBeforeTab", "\x81\t", kReplacement + "\t"},
        BadBytes{"LeadBeforeFD", "\x9F\xFD", kReplacement + "\xEF\xA3\xB1"},
        BadBytes{"LeadBeforeFF", "\x81\xFF", kReplacement + "\xEF\xA3\xB3"},
        BadBytes{"UnmappedPairTakesBoth", "\x85\x40z", kReplacement + "z"},
        BadBytes{"LeadBeforeDelete", "\x81\x7F", kReplacement + "\x7F"},
        BadBytes{"UnmappedInRowTwo", "\x81\xAD\x41", kReplacement + "A"},
        BadBytes{"UnmappedBeyondIbm", "\xFC\x4C", kReplacement},
        // 0x81 is a valid trail byte, so the unmapped pair takes it and 0x40 stands alone.
        BadBytes{"UnmappedPairTakesALeadAsTrail", "\x85\x81\x40", kReplacement + "@"},
        BadBytes{"Empty", "", ""}),
    [](const testing::TestParamInfo<BadBytes>& info) { return info.param.name; });

// glibc's CP932 module follows Microsoft's table except for a few single bytes; our own
// table must agree with it everywhere else, in both directions.
TEST(Cp932, AgreesWithIconvOnEveryTwoByteCode) {
  iconv_t to_unicode = iconv_open("UTF-8", "CP932");
  iconv_t from_unicode = iconv_open("CP932", "UTF-8");
  if (to_unicode == reinterpret_cast<iconv_t>(-1) ||
      from_unicode == reinterpret_cast<iconv_t>(-1)) {
    GTEST_SKIP() << "iconv has no CP932";
  }
  auto convert = [](iconv_t cd, std::string in) -> std::optional<std::string> {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char out[16];
    char* in_ptr = in.data();
    size_t in_left = in.size();
    char* out_ptr = out;
    size_t out_left = sizeof out;
    if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<size_t>(-1)) {
      return std::nullopt;
    }
    return std::string(out, sizeof out - out_left);
  };
  for (const auto& [code, text] : AllDecodedCodes()) {
    if (code <= 0xFF) continue;
    EXPECT_EQ(convert(to_unicode, Bytes(code)), text) << std::hex << code;
    EXPECT_EQ(convert(from_unicode, text).value_or("none"), Utf8ToCp932(text)) << std::hex << code;
  }
  iconv_close(to_unicode);
  iconv_close(from_unicode);
}

}  // namespace
}  // namespace store
