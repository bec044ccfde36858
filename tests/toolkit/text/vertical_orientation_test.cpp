// Every character a word list can hold, in the faces that draw the program's
// Japanese names: each stands upright or lies on its side as Unicode's
// vertical orientation and the face's own vertical forms have it.
#include <gtest/gtest.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <cstdio>
#include <string>
#include <vector>

#include "reference_column.h"
#include "store/cp932.h"
#include "toolkit/text/font_resolver.h"
#include "toolkit/text/font_set.h"
#include "toolkit/text/sized_face.h"

namespace toolkit::text {
namespace {

using testing::ReferenceColumns;
using testing::Stance;

// The characters of code page 932, each once, in code order.
std::u32string CodePage932Characters() {
  // Lists every code that could be valid: single bytes for ASCII and half-width katakana, then
  // each lead byte with each trail byte. That is 60 leads by 188 trails, 11280 pairs, converted in
  // one call.
  std::string bytes;
  for (int c = 0x20; c < 0x7F; ++c) bytes.push_back(static_cast<char>(c));
  for (int c = 0xA1; c <= 0xDF; ++c) bytes.push_back(static_cast<char>(c));
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    // Bytes from 0xA1 to 0xDF are characters on their own; used as leads they would put the pairs
    // after them out of step.
    if (lead >= 0xA0 && lead < 0xE0) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      bytes.push_back(static_cast<char>(lead));
      bytes.push_back(static_cast<char>(trail));
    }
  }
  const std::string utf8 = store::Cp932ToUtf8(bytes);
  std::u32string out;
  // One flag for each possible code point. Code page 932 gives some characters two codes, and the
  // flag keeps the first. The test for c < 0 must come before seen[c] is read.
  std::vector<bool> seen(0x110000);
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto length = static_cast<int32_t>(utf8.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c = 0;
    U8_NEXT(s, i, length, c);
    // Unmapped codes, and the private-use area that no face draws.
    if (c < 0 || c == 0xFFFD || (c >= 0xE000 && c < 0xF900) || seen[c]) continue;
    seen[c] = true;
    out.push_back(static_cast<char32_t>(c));
  }
  return out;
}

// The script a character alone on a line is shaped in.
hb_script_t ScriptAlone(char32_t c) {
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode code = uscript_getScript(static_cast<UChar32>(c), &status);
  // Punctuation such as "。" is Common and has no script of its own, so it is shaped as Han; "ア"
  // gives "Kana".
  if (U_FAILURE(status) || code == USCRIPT_COMMON || code == USCRIPT_INHERITED ||
      code == USCRIPT_UNKNOWN)
    return HB_SCRIPT_HAN;
  return hb_script_from_string(uscript_getShortName(code), -1);
}

std::string Show(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X ", static_cast<unsigned>(c));
  std::string utf8;
  char buffer[4];
  int32_t n = 0;
  // The macro does no bounds check; four bytes are enough for the longest UTF-8 sequence.
  U8_APPEND_UNSAFE(buffer, n, c);
  return name + std::string(buffer, static_cast<std::size_t>(n));
}

class CodePage932OrientationTest : public ::testing::TestWithParam<const char*> {
 protected:
  // Runs once for the suite, so all faces share one resolver and one character list, while the
  // face cache and the references are new for each test.
  static void SetUpTestSuite() {
    resolver_ = new FontResolver();
    characters_ = new std::u32string(CodePage932Characters());
  }
  static void TearDownTestSuite() {
    delete resolver_;
    delete characters_;
  }

  static FontResolver* resolver_;
  static std::u32string* characters_;
  FaceCache faces_;
  ReferenceColumns references_;
};

FontResolver* CodePage932OrientationTest::resolver_ = nullptr;
std::u32string* CodePage932OrientationTest::characters_ = nullptr;

TEST_P(CodePage932OrientationTest, EveryCharacterStandsOrLiesAsItsOrientationAndFaceHaveIt) {
  // An almost empty list would let the loop below pass without checking anything.
  ASSERT_GT(characters_->size(), 7000u) << "the code page's table";
  Font font;
  font.Name = std::string("@") + GetParam();
  font.Size = 36;
  FontSet fonts(*resolver_, faces_, font, 96);
  // Makes sure the named face itself was found, not a substitute.
  ASSERT_EQ(fonts.primary().params().family, GetParam());
  std::string wrong;
  for (char32_t c : *characters_) {
    const hb_script_t script = ScriptAlone(c);
    const FaceChoice choice = fonts.Choose(c, script);
    // Asks about the face actually chosen for this character, which may be a fallback and not the
    // primary one.
    const Stance want = references_.StanceInFace(choice.face->params().file,
                                                 choice.face->params().index, c, script);
    // A turned glyph ends up upright once the whole line is turned into a column, so `turned` must
    // be true exactly when the reference says upright. Mismatches are collected, so one run
    // reports them all.
    if (choice.turned != (want == Stance::kUpright)) {
      wrong += "\n  " + Show(c) + (choice.turned ? " upright" : " on its side") + " in " +
               choice.face->params().family;
    }
  }
  EXPECT_TRUE(wrong.empty()) << "set otherwise than its orientation asks:" << wrong;
}

INSTANTIATE_TEST_SUITE_P(Faces, CodePage932OrientationTest,
                         ::testing::Values("IPAMincho", "IPAPMincho", "Noto Serif CJK JP",
                                           "Noto Sans CJK JP"),
                         [](const auto& info) {
                           // GoogleTest does not allow spaces in test names: "Noto Serif CJK JP"
                           // becomes NotoSerifCJKJP.
                           std::string name = info.param;
                           std::erase(name, ' ');
                           return name;
                         });

}  // namespace
}  // namespace toolkit::text
