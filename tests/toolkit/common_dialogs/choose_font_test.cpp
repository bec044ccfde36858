// The font dialog as a program drives it through its record, and as a user
// works it.
#include "toolkit/common_dialogs/choose_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <functional>
#include <limits>

#include "store/cp932.h"
#include "support/dialog_script.h"
#include "support/scoped_locale.h"
#include "toolkit/common_dialogs/font_dialog.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/key_codes.h"
#include "toolkit/runtime.h"

namespace toolkit {
namespace {

using testing_support::DialogScript;
using testing_support::ScriptModals;
using Script = std::function<void(DialogScript&)>;

// The full set the fixture starts from. Tests that need less mask single bits out of it, so their
// records differ only in that behaviour.
constexpr std::uint32_t kAllFlags = CF_FORCEFONTEXIST | CF_LIMITSIZE | CF_SCRIPTSONLY | CF_EFFECTS |
                                    CF_INITTOLOGFONTSTRUCT | CF_BOTH;

LOGFONTA Font(const std::string& face, std::int32_t height, std::int32_t weight = 400) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  const std::string bytes = store::Utf8ToCp932(face);
  // The face field has 32 bytes. Copying at most 31 leaves the last one zero from the
  // initialisation above, so the name stays terminated.
  std::memcpy(lf.lfFaceName, bytes.data(), std::min<std::size_t>(bytes.size(), 31));
  return lf;
}

std::string Face(const LOGFONTA& lf) {
  // The length is bounded by the field, so a name that fills all 32 bytes without a terminator is
  // not read past its end.
  return store::Cp932ToUtf8(std::string(lf.lfFaceName, strnlen(lf.lfFaceName, 32)));
}

class ChooseFontTest : public ::testing::Test {
 protected:
  // Sets up a valid record whose LOGFONTA, 60 bytes long, lives in the runtime's global memory.
  // The record holds that block's address there, so put() and got() go through at() instead of a
  // C++ pointer.
  ChooseFontTest() {
    handle_ = runtime.global_memory().GlobalAlloc(GlobalMemory::GMEM_ZEROINIT, 60);
    record.lStructSize = sizeof(CHOOSEFONTA);
    record.lpLogFont = runtime.global_memory().GlobalLock(handle_);
    record.Flags = kAllFlags;
    record.nSizeMin = 8;
    record.nSizeMax = 72;
    record.rgbColors = 0xFFFFFF;
    // A height of 48 pixels is 48 * 72 / 96 = 36 points at 96 dpi, the size the first test expects
    // to see.
    put(Font("@ＭＳ Ｐ明朝", 48));
  }

  void put(const LOGFONTA& lf) {
    const auto bytes = RecordBytes(lf);
    std::copy(bytes.begin(), bytes.end(), runtime.global_memory().at(record.lpLogFont, 60).begin());
  }
  LOGFONTA got() {
    return RecordFromBytes<LOGFONTA>(runtime.global_memory().at(record.lpLogFont, 60));
  }
  // Runs the dialog with the user acting as the script says.
  int run(const Script& script) {
    // The script has to be in place before the call, because ChooseFontA returns only after the
    // modal dialog has ended. Its result is 1 for OK and 0 for cancel.
    ScriptModals(backend, script);
    return ChooseFontA(runtime, record);
  }

  // The order matters: runtime is constructed on backend, so backend must be declared first and is
  // destroyed last.
  HeadlessBackend backend;
  Runtime runtime{backend, "/nowhere"};
  CHOOSEFONTA record{};

 private:
  std::uint32_t handle_ = 0;
};

std::string Current(toolkit::HeadlessControl& list) {
  // A negative index means that nothing is selected. The placeholder then makes a comparison fail
  // with a readable message instead of indexing out of bounds.
  return list.current >= 0 ? list.items[static_cast<std::size_t>(list.current)] : "<none>";
}

bool Holds(const std::vector<std::string>& items, const std::string& item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

TEST_F(ChooseFontTest, StartsOnTheRecordsFontWithItsVerticalFormFoundInTheList) {
  const int result = run([&](DialogScript& s) {
    EXPECT_EQ(s.window().title, "フォント");
    EXPECT_EQ(s["txtFace"].text, "@ＭＳ Ｐ明朝");
    EXPECT_EQ(Current(s["lstFace"]), "@ＭＳ Ｐ明朝");
    EXPECT_EQ(s["txtSize"].text, "36");
    EXPECT_EQ(Current(s["lstSize"]), "36");
    EXPECT_EQ(s["txtStyle"].text, "標準");
    const auto& faces = s["lstFace"].items;
    for (const char* face :
         {"IPA明朝", "@IPA明朝", "IPA Pゴシック", "@IPA Pゴシック", "ＭＳ 明朝", "DejaVu Sans"})
      EXPECT_TRUE(Holds(faces, face)) << face;
    // A family that cannot draw Japanese has no vertical form.
    EXPECT_FALSE(Holds(faces, "@DejaVu Sans"));
    // A name picked here may be written to the record, so each one offered has to fit its face
    // field.
    for (const std::string& face : faces) EXPECT_TRUE(FitsFontRecord(face)) << face;
    EXPECT_EQ(s["lstSize"].items.front(), "8");
    EXPECT_EQ(s["lstSize"].items.back(), "72");
    EXPECT_EQ(Current(s["cboColor"]), "白");
    EXPECT_EQ(s.window().focused->design.name, "txtFace");
    s.press("cmdCancel");
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Face(got()), "@ＭＳ Ｐ明朝");
  // The height is still the positive 48 it was given; an accepted size would have come back as a
  // negative character height.
  EXPECT_EQ(got().lfHeight, 48) << "a cancelled dialog writes nothing";
}

TEST_F(ChooseFontTest, OkWritesTheChosenFontSizeAndColour) {
  const int result = run([](DialogScript& s) {
    s.pick("lstFace", "@IPA明朝");
    s.pick("lstStyle", "太字 斜体");
    s.pick("lstSize", "12");
    s.press("chkStrikeout");
    s["cboColor"].choose(9);  // 赤
    EXPECT_EQ(s["txtFace"].text, "@IPA明朝");
    s.press("cmdOK");
  });
  ASSERT_EQ(result, 1);
  const LOGFONTA lf = got();
  EXPECT_EQ(Face(lf), "@IPA明朝");
  // 12 points * 96 / 72 = 16 pixels, negative by the LOGFONT convention for character height.
  // iPointSize holds the same size in tenths of a point, hence 120.
  EXPECT_EQ(lf.lfHeight, -16) << "12 points at 96 dpi, as a character height";
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_NE(lf.lfItalic, 0);
  EXPECT_NE(lf.lfStrikeOut, 0);
  EXPECT_EQ(lf.lfUnderline, 0);
  EXPECT_EQ(record.iPointSize, 120);
  // Colours keep red in the low byte, so 0x0000FF is pure red.
  EXPECT_EQ(record.rgbColors, 0x0000FFu);
}

struct TypedSize {
  const char* name;
  const char* typed;
  int point_size;  // tenths; 0: refused
  // A part of the expected message, searched for only when the size is refused.
  const char* message;
};

class ChooseFontSize : public ChooseFontTest, public ::testing::WithParamInterface<TypedSize> {};

TEST_P(ChooseFontSize, IsTakenOrRefusedWithTheDialogStayingOpen) {
  const TypedSize& c = GetParam();
  bool stayed_open = false;
  const int result = run([&](DialogScript& s) {
    s.retype("txtSize", c.typed);
    s.press("cmdOK");
    // OK hides the dialog when it accepts the size, so a window still visible means a refusal. The
    // script then cancels, which gives the result 0 checked below.
    stayed_open = s.window().visible;
    if (stayed_open) s.press("cmdCancel");
  });
  if (c.point_size) {
    EXPECT_EQ(result, 1);
    EXPECT_EQ(record.iPointSize, c.point_size);
    EXPECT_TRUE(backend.message_boxes().empty());
  } else {
    EXPECT_TRUE(stayed_open);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(backend.message_boxes().size(), 1u);
    EXPECT_NE(backend.message_boxes()[0].find(c.message), std::string::npos)
        << backend.message_boxes()[0];
  }
}

// The limits are the fixture's nSizeMin of 8 and nSizeMax of 72, both inclusive. 10.5 is taken as
// 105 tenths, while 72.5 is refused with the range message. Text that is no number gets a
// different message.
INSTANTIATE_TEST_SUITE_P(Sizes, ChooseFontSize,
                         ::testing::Values(TypedSize{"Listed", "24", 240, ""},
                                           TypedSize{"Fraction", "10.5", 105, ""},
                                           TypedSize{"FullWidth", "１２", 120, ""},
                                           TypedSize{"Smallest", "8", 80, ""},
                                           TypedSize{"Largest", "72", 720, ""},
                                           TypedSize{"BelowTheRange", "7", 0, "8 から 72"},
                                           TypedSize{"AboveTheRange", "72.5", 0, "8 から 72"},
                                           TypedSize{"NotANumber", "大きい", 0, "数値"},
                                           TypedSize{"Empty", "", 0, "数値"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TypedFace {
  const char* name;
  std::uint32_t flags;
  const char* typed;
  bool taken;
};

class ChooseFontFace : public ChooseFontTest, public ::testing::WithParamInterface<TypedFace> {};

TEST_P(ChooseFontFace, IsTakenOnlyWhenTheRecordCanHoldItAndAFontAnswers) {
  const TypedFace& c = GetParam();
  record.Flags = c.flags;
  const int result = run([&](DialogScript& s) {
    s.retype("txtFace", c.typed);
    s.press("cmdOK");
    if (s.window().visible) s.press("cmdCancel");
  });
  EXPECT_EQ(result, c.taken ? 1 : 0);
  EXPECT_EQ(backend.message_boxes().size(), c.taken ? 0u : 1u);
  if (c.taken) {
    // The name comes back exactly as typed: a full-width mark or another spelling finds its font
    // but is not rewritten in the record.
    EXPECT_EQ(Face(got()), c.typed);
  } else {
    EXPECT_EQ(Face(got()), "@ＭＳ Ｐ明朝");
  }
}

// Without this flag an unknown face is accepted, which leaves only the record's own limits to
// refuse a name.
constexpr std::uint32_t kNoForce = kAllFlags & ~CF_FORCEFONTEXIST;

// The long names test the edge of the 32-byte field: 26 letters and 5 digits make 31 bytes and
// leave room for the terminator, one digit more does not. The Hangul name is refused even without
// forcing, since code page 932 cannot encode it.
INSTANTIATE_TEST_SUITE_P(
    Faces, ChooseFontFace,
    ::testing::Values(
        TypedFace{"Installed", kAllFlags, "IPAゴシック", true},
        TypedFace{"OtherSpellingOfAWindowsFace", kAllFlags, "@MS P明朝", true},
        TypedFace{"FullWidthVerticalMark", kAllFlags, "＠IPA明朝", true},
        TypedFace{"FullWidthMarkOfNoFont", kAllFlags, "＠ないフォント", false},
        TypedFace{"NoSuchFont", kAllFlags, "ないフォント", false},
        TypedFace{"NoSuchFontWithoutForcing", kNoForce, "ないフォント", true},
        TypedFace{"NotInCodePage932", kNoForce, "한글체", false},
        TypedFace{"LongerThanTheRecord", kNoForce, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", false},
        TypedFace{"AsLongAsTheRecordHolds", kNoForce, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChooseFontTest, EscapeTheCloseBoxAndNoAnswerAllCancel) {
  // The last script does nothing at all, so a dialog that nobody answers has to end as a cancel
  // too.
  const std::vector<Script> cancels = {
      [](DialogScript& s) { s.key(kKeyEscape); },
      [](DialogScript& s) { s.window().host.close_requested(); },
      [](DialogScript&) {},
  };
  for (const Script& cancel : cancels) {
    EXPECT_EQ(run([&](DialogScript& s) {
                // Changes the face before each cancel, so that a wrongful write would show in the
                // record.
                s.retype("txtFace", "IPA明朝");
                cancel(s);
              }),
              0);
    EXPECT_EQ(Face(got()), "@ＭＳ Ｐ明朝");
  }
  // Return presses OK.
  EXPECT_EQ(run([](DialogScript& s) {
              s.retype("txtFace", "IPA明朝");
              s.key(kKeyReturn);
            }),
            1);
  EXPECT_EQ(Face(got()), "IPA明朝");
}

TEST_F(ChooseFontTest, WithoutEffectsTheyAreNeitherShownNorWritten) {
  record.Flags = kAllFlags & ~CF_EFFECTS;
  // Unlike the fixture's white, this value is arbitrary, so any write to the colour would be
  // noticed.
  record.rgbColors = 0x123456;
  const int result = run([](DialogScript& s) {
    EXPECT_FALSE(s["fraEffects"].visible);
    s.press("cmdOK");
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(record.rgbColors, 0x123456u);
  EXPECT_EQ(got().lfUnderline, 0);
  EXPECT_EQ(got().lfStrikeOut, 0);
}

TEST_F(ChooseFontTest, StartsOnTheSizeOfTheRecordsHeightAtTheScreensResolution) {
  // 14 pixels at 96 dpi: 10.5 points; a negative height counts the same.
  put(Font("IPA明朝", -14, 700));
  run([](DialogScript& s) {
    // 14 * 72 / 96 = 10.5. The sign of the height does not affect the size shown.
    EXPECT_EQ(s["txtSize"].text, "10.5");
    EXPECT_EQ(s["txtStyle"].text, "太字");
    s.press("cmdCancel");
  });
}

TEST_F(ChooseFontTest, AHeightWhoseSizeTheRecordCannotGiveBackStartsAtTheDefaultSize) {
  // The minimum has no positive counterpart in 32 bits. The others come to about 1.6 thousand
  // million points, which in tenths overflows iPointSize. The size box starts empty, but the face
  // is still taken over.
  for (const std::int32_t height : {std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max(), -2147483647}) {
    put(Font("IPA明朝", height));
    run([&](DialogScript& s) {
      EXPECT_EQ(s["txtSize"].text, "") << height;
      EXPECT_EQ(s["txtFace"].text, "IPA明朝") << height;
      s.press("cmdCancel");
    });
  }
}

TEST_F(ChooseFontTest, ARecordItCannotUseShowsNothing) {
  // Each change spoils one thing: a structure size that does not match, or no LOGFONTA address.
  // The record is restored after each round, so the second case fails for its own reason alone.
  for (auto spoil : {std::function<void()>([&] { record.lStructSize = 56; }),
                     std::function<void()>([&] { record.lpLogFont = 0; })}) {
    CHOOSEFONTA saved = record;
    spoil();
    bool shown = false;
    EXPECT_EQ(run([&](DialogScript&) { shown = true; }), 0);
    EXPECT_FALSE(shown);
    record = saved;
  }
}

// Where the sample's ink lies in the dialog.
PixelRect InkOfSample(HeadlessWindow& w) {
  const Image shot = w.snapshot();
  const PixelRect box = w.control("fraSample")->window_rect();
  // One pixel inside the frame serves as the paper colour. The comparison below is exact, so the
  // faint edges of smoothed glyphs count as ink too.
  const Color paper = shot.pixel(box.x + 8, box.y + 20);
  // The box starts inside out, so the first ink pixel sets all four sides. If x1 is still -1
  // afterwards, no ink was found and an empty rectangle is returned.
  int x0 = shot.width(), y0 = shot.height(), x1 = -1, y1 = -1;
  for (int y = box.y + 20; y < box.y + box.height - 8; ++y) {
    for (int x = box.x + 8; x < box.x + box.width - 8; ++x) {
      if (shot.pixel(x, y) == paper) continue;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  }
  return x1 < 0 ? PixelRect{} : PixelRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

TEST_F(ChooseFontTest, ATypedFullWidthMarkFindsTheVerticalFaceInTheList) {
  PixelRect typed, picked;
  run([&](DialogScript& s) {
    // Fixes the size first, so that the two samples can differ only through the way the face was
    // chosen.
    s.pick("lstSize", "16");
    s.retype("txtFace", "＠IPA明朝");
    EXPECT_EQ(Current(s["lstFace"]), "@IPA明朝");
    // Measured before the list is clicked, as the pick below redraws the sample.
    typed = InkOfSample(s.window());
    s.pick("lstFace", "@IPA明朝");
    picked = InkOfSample(s.window());
    s.press("cmdCancel");
  });
  ASSERT_FALSE(typed.empty());
  EXPECT_EQ(typed, picked) << "the same column of sample text";
}

TEST_F(ChooseFontTest, TheSampleStandsUprightInAColumnForAVerticalFace) {
  PixelRect vertical, horizontal;
  run([&](DialogScript& s) {
    s.pick("lstSize", "16");
    s.pick("lstFace", "@IPA明朝");
    vertical = InkOfSample(s.window());
    s.pick("lstFace", "IPA明朝");
    horizontal = InkOfSample(s.window());
    s.press("cmdCancel");
  });
  ASSERT_FALSE(vertical.empty());
  ASSERT_FALSE(horizontal.empty());
  // The factor of two separates a column from a line clearly, without depending on exact glyph
  // sizes.
  EXPECT_GT(vertical.height, 2 * vertical.width) << "one column, top to bottom";
  EXPECT_GT(horizontal.width, 2 * horizontal.height) << "one line";
}

TEST(FontSize, ParsesWhatAUserTypes) {
  EXPECT_EQ(ParseFontSize(" 12 "), 12.0);
  EXPECT_EQ(ParseFontSize("１０．５"), 10.5);
  // These check that no value is returned, which is different from a size of zero. A unit, a sign
  // or a second point makes the whole text invalid rather than being cut off.
  EXPECT_FALSE(ParseFontSize("12pt"));
  EXPECT_FALSE(ParseFontSize("-3"));
  EXPECT_FALSE(ParseFontSize("1.2.3"));
  EXPECT_EQ(FontSizeText(10.5), "10.5");
  EXPECT_EQ(FontSizeText(36), "36");
}

TEST(FontSize, ReadsBackWhatItWritesInACommaLocale) {
  for (const char* name : testing_support::kCommaDecimalLocales) {
    // Lives for one round of the loop, so the earlier locale is back before the next name is
    // tried.
    testing_support::ScopedLocale locale(LC_ALL, name);
    ASSERT_TRUE(locale.ok()) << name << " is not generated (scripts/setup.sh makes it)";
    for (double size : {10.5, 8.0, 71.9}) {
      const std::string text = FontSizeText(size);
      EXPECT_EQ(text.find(','), std::string::npos) << name << ": " << text;
      // Compares the doubles exactly, so the text must carry enough digits for 71.9, which binary
      // cannot hold exactly, to parse back to the same value.
      EXPECT_EQ(ParseFontSize(text), size) << name << ": " << text;
    }
  }
}

}  // namespace
}  // namespace toolkit
