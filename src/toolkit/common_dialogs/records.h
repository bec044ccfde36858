#pragma once
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace toolkit {

// The records through which a program and the font and colour dialogs talk,
// in the platform's ANSI layouts with 32-bit handles and addresses.
static_assert(std::endian::native == std::endian::little, "the records are little-endian");

// A font: 60 bytes; the face name in code page 932, NUL-terminated.
struct LOGFONTA {
  std::int32_t lfHeight = 0;
  std::int32_t lfWidth = 0;
  std::int32_t lfEscapement = 0;
  std::int32_t lfOrientation = 0;
  std::int32_t lfWeight = 0;
  std::uint8_t lfItalic = 0;
  std::uint8_t lfUnderline = 0;
  std::uint8_t lfStrikeOut = 0;
  std::uint8_t lfCharSet = 0;
  std::uint8_t lfOutPrecision = 0;
  std::uint8_t lfClipPrecision = 0;
  std::uint8_t lfQuality = 0;
  std::uint8_t lfPitchAndFamily = 0;
  char lfFaceName[32] = {};
};
static_assert(sizeof(LOGFONTA) == 60 && offsetof(LOGFONTA, lfWeight) == 16 &&
              offsetof(LOGFONTA, lfItalic) == 20 && offsetof(LOGFONTA, lfFaceName) == 28);

// The font dialog's record: 60 bytes.
struct CHOOSEFONTA {
  std::uint32_t lStructSize = 0;
  std::uint32_t hwndOwner = 0;
  std::uint32_t hDC = 0;
  std::uint32_t lpLogFont = 0;  // a locked block of 60 bytes: the LOGFONTA
  std::int32_t iPointSize = 0;  // tenths of a point
  std::uint32_t Flags = 0;
  std::uint32_t rgbColors = 0;
  std::uint32_t lCustData = 0;
  std::uint32_t lpfnHook = 0;
  std::uint32_t lpTemplateName = 0;
  std::uint32_t hInstance = 0;
  std::uint32_t lpszStyle = 0;
  std::uint16_t nFontType = 0;
  std::uint16_t alignment = 0;
  std::int32_t nSizeMin = 0;
  std::int32_t nSizeMax = 0;
};
static_assert(sizeof(CHOOSEFONTA) == 60 && offsetof(CHOOSEFONTA, iPointSize) == 16 &&
              offsetof(CHOOSEFONTA, nFontType) == 48 && offsetof(CHOOSEFONTA, nSizeMin) == 52);

// The colour dialog's record: 36 bytes.
struct CHOOSECOLORA {
  std::uint32_t lStructSize = 0;
  std::uint32_t hwndOwner = 0;
  std::uint32_t hInstance = 0;
  std::uint32_t rgbResult = 0;
  std::uint32_t lpCustColors = 0;  // a locked block of 16 colours, 64 bytes
  std::uint32_t Flags = 0;
  std::uint32_t lCustData = 0;
  std::uint32_t lpfnHook = 0;
  std::uint32_t lpTemplateName = 0;
};
static_assert(sizeof(CHOOSECOLORA) == 36 && offsetof(CHOOSECOLORA, rgbResult) == 12 &&
              offsetof(CHOOSECOLORA, lpCustColors) == 16);

inline constexpr std::uint32_t CF_SCREENFONTS = 0x1;
inline constexpr std::uint32_t CF_PRINTERFONTS = 0x2;
inline constexpr std::uint32_t CF_BOTH = 0x3;
inline constexpr std::uint32_t CF_INITTOLOGFONTSTRUCT = 0x40;
inline constexpr std::uint32_t CF_EFFECTS = 0x100;
inline constexpr std::uint32_t CF_SCRIPTSONLY = 0x400;
inline constexpr std::uint32_t CF_LIMITSIZE = 0x2000;
inline constexpr std::uint32_t CF_FORCEFONTEXIST = 0x10000;
inline constexpr std::uint16_t SCREEN_FONTTYPE = 0x2000;

inline constexpr std::uint32_t CC_RGBINIT = 0x1;
inline constexpr std::uint32_t CC_FULLOPEN = 0x2;
inline constexpr std::uint32_t CC_PREVENTFULLOPEN = 0x4;

inline constexpr std::uint8_t SHIFTJIS_CHARSET = 128;
inline constexpr std::uint8_t DEFAULT_CHARSET = 1;

// A record's bytes and back, as the platform's memory copies move them.
template <typename Record>
std::array<std::uint8_t, sizeof(Record)> RecordBytes(const Record& r) {
  std::array<std::uint8_t, sizeof(Record)> bytes{};
  std::memcpy(bytes.data(), &r, sizeof(Record));
  return bytes;
}

template <typename Record>
Record RecordFromBytes(std::span<const std::uint8_t> bytes) {
  Record r{};
  if (bytes.size() >= sizeof(Record)) std::memcpy(&r, bytes.data(), sizeof(Record));
  return r;
}

}  // namespace toolkit
