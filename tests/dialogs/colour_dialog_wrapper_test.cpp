// cColor and cTransCol: the colour dialog's wrapper and the translation.
#include <gtest/gtest.h>

#include <cstring>

#include "dialogs/cColor.h"
#include "dialogs/cTransCol.h"
#include "dialogs/wrapper_test_support.h"
#include "support/dialog_script.h"

namespace {

using testing_support::DialogScript;
using testing_support::OwnerForm;
using testing_support::RecordDialogs;
using namespace toolkit;

class ColorTest : public ::testing::Test {
 protected:
  // The order matters: the runtime uses the backend, and the recorder's destructor calls the
  // runtime, so they must be destroyed in reverse.
  HeadlessBackend backend;
  Runtime runtime{backend, "/nowhere"};
  RecordDialogs dialogs{runtime};
};

// Reads sixteen 4-byte colours from the start of the block, which must hold at least 64 bytes.
std::array<std::int32_t, 16> Colours(std::span<const std::uint8_t> block) {
  std::array<std::int32_t, 16> c{};
  std::memcpy(c.data(), block.data(), 64);
  return c;
}

TEST_F(ColorTest, ANewObjectStartsOnBlackWithWhiteColoursOfItsOwn) {
  sorazumi::cColor c(runtime);
  EXPECT_EQ(c.Color(), 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(c.CustomColor(i), 0xFFFFFF) << i;
  EXPECT_EQ(c.CustomColor(16), 0);
  EXPECT_EQ(c.CustomColor(-1), 0);
  // Index 16 is one past the last colour. The write is dropped without an error, and the read
  // still gives 0 rather than white.
  c.CustomColor(16, 0x123456);
  EXPECT_EQ(c.CustomColor(16), 0);
  // Red is the low byte and blue the third, so 0x00C0C0FF splits into FF, C0 and C0.
  c.Color(0x00C0C0FF);
  EXPECT_EQ(c.Red(), 0xFF);
  EXPECT_EQ(c.Green(), 0xC0);
  EXPECT_EQ(c.Blue(), 0xC0);
}

TEST_F(ColorTest, TheDialogGetsTheRecordAndTheCopyUntranslated) {
  sorazumi::cColor c(runtime);
  // The top bit marks a system colour. Both the chosen colour and custom colour 2 must reach the
  // dialog in that form, not resolved to RGB.
  c.Color(static_cast<std::int32_t>(0x8000000F));
  c.CustomColor(2, static_cast<std::int32_t>(0x80000005));
  std::array<std::int32_t, 16> seen{};
  dialogs.on_color = [&](CHOOSECOLORA&, std::span<std::uint8_t> block) {
    seen = Colours(block);
    return 0;
  };
  EXPECT_FALSE(c.ShowColor(0x4242, 3));
  const CHOOSECOLORA& r = *dialogs.color_record;
  EXPECT_EQ(r.lStructSize, 36u);
  EXPECT_EQ(r.hwndOwner, 0x4242u);
  EXPECT_EQ(r.Flags, 3u);
  EXPECT_EQ(r.rgbResult, 0x8000000Fu);
  EXPECT_EQ(r.hInstance, static_cast<std::uint32_t>(runtime.hInstance()));
  EXPECT_EQ(seen[2], static_cast<std::int32_t>(0x80000005));
  EXPECT_EQ(seen[0], 0xFFFFFF);
  // Read back, the stored colour is translated.
  EXPECT_EQ(c.CustomColor(2), 0xFFFFFF);
}

TEST_F(ColorTest, CancelKeepsTheColoursOfItsOwnWhateverTheDialogDid) {
  sorazumi::cColor c(runtime);
  dialogs.on_color = [](CHOOSECOLORA& r, std::span<std::uint8_t> block) {
    // The dialog overwrites the block and the result before it returns 0. A wrapper that copied
    // the block back regardless would show 0 below instead of white.
    std::memset(block.data(), 0, block.size());
    r.rgbResult = 0x123456;
    return 0;
  };
  EXPECT_FALSE(c.ShowColor(0, 3));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(c.CustomColor(i), 0xFFFFFF);
}

TEST_F(ColorTest, OkTakesTheColourAndTheTranslatedColoursTheDialogLeft) {
  sorazumi::cColor c(runtime);
  c.CustomColor(1, 0x00ABCDEF);
  dialogs.on_color = [](CHOOSECOLORA& r, std::span<std::uint8_t> block) {
    // Starts from what the wrapper sent, so entries not set here, such as 1, go back as they came.
    std::array<std::uint32_t, 16> left{};
    std::memcpy(left.data(), block.data(), 64);
    left[0] = 0x000080FF;
    left[3] = 0x80000008;  // window text
    left[4] = 0x80000040;  // no such element
    std::memcpy(block.data(), left.data(), 64);
    r.rgbResult = 0x00204060;
    return 1;
  };
  EXPECT_TRUE(c.ShowColor(0, 3));
  EXPECT_EQ(c.Color(), 0x00204060);
  EXPECT_EQ(c.CustomColor(0), 0x000080FF);
  EXPECT_EQ(c.CustomColor(1), 0x00ABCDEF) << "untouched";
  EXPECT_EQ(c.CustomColor(3), 0x000000) << "the classic window text";
  // -1 is what a failed translation gives, and it is stored in place of the colour.
  EXPECT_EQ(c.CustomColor(4), -1);
  EXPECT_EQ(runtime.global_memory().blocks(), 0u) << "the call's copy is gone";
}

TEST_F(ColorTest, AFailureInsideTheDialogGoesToTheCaller) {
  sorazumi::cColor c(runtime);
  dialogs.on_color = [](CHOOSECOLORA&, std::span<std::uint8_t>) -> int {
    throw std::runtime_error("the dialog broke");
  };
  EXPECT_THROW(c.ShowColor(0, 3), std::runtime_error);
  // The block must be released on the way out of an exception as well as after a normal return.
  EXPECT_EQ(runtime.global_memory().blocks(), 0u);
}

TEST_F(ColorTest, ThroughTheColourDialogTheUsersChoiceComesBack) {
  // Null takes the recorder out, so the call reaches the toolkit's own dialog instead.
  runtime.common_dialogs(nullptr);
  OwnerForm owner(runtime);
  owner.Show();
  sorazumi::cColor c(runtime);
  c.Color(0x000000);
  // Runs against the dialog's window while it is modal. Only red is typed, and red is the low
  // byte, so the result 0xFFFF01 has red 1 beside the FF that the earlier presses left in green
  // and blue.
  backend.on_modal = [](HeadlessWindow& w) {
    DialogScript s(w);
    s.press("basic8");
    s.press("custom5");
    s.retype("txtRed", "1");
    s.press("cmdAdd");
    s.press("cmdOK");
  };
  EXPECT_TRUE(c.ShowColor(static_cast<std::uint32_t>(owner.hWnd()), 3));
  EXPECT_EQ(c.CustomColor(5), 0xFFFF01);
  EXPECT_EQ(c.Color(), 0xFFFF01);
}

TEST_F(ColorTest, TranslateColorTurnsPlainAndElementColoursAndRejectsTheRest) {
  const sorazumi::cTransCol t(runtime);
  struct Case {
    std::uint32_t colour;
    std::int32_t rgb;
  };
  // A high byte of 00 passes through unchanged. With 80, the rest is an element index: 1E is still
  // accepted, 1F is past the end, and 80010005 fails because of the bits above the index. High
  // bytes 01, 02 and FF give -1.
  for (const Case& c :
       {Case{0x00123456, 0x00123456}, Case{0x8000000F, 0x00C8D0D4}, Case{0x80000008, 0x00000000},
        Case{0x8000001E, 0x00C8D0D4}, Case{0x8000001F, -1}, Case{0x80010005, -1},
        Case{0x01000005, -1}, Case{0x02FFFFFF, -1}, Case{0xFFFFFFFF, -1}})
    EXPECT_EQ(t.TranslateColor(static_cast<std::int32_t>(c.colour), 0), c.rgb)
        << std::hex << c.colour;
}

}  // namespace
