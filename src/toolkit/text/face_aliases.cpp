/*
 * Sorts a font face name into one of four Japanese kinds and names the family for each kind. A
 * name is first folded to one spelling: to UTF-16, through ICU's NFKC case folding, white space
 * collapsed, and back to UTF-8. AliasKind then wants an exact match in a table, while GuessKind
 * looks for words inside the name and so accepts far more. Both give nullopt when nothing fits,
 * and the folding they share throws TextError when ICU fails.
 */
#include "toolkit/text/face_aliases.h"

#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <array>
#include <utility>
#include <vector>

#include "toolkit/text/text_error.h"

namespace toolkit::text {
namespace {

struct Alias {
  std::string_view folded_name;
  FaceKind kind;
};

// Keys are folded (see FoldFaceName) so that every width and case matches.
constexpr std::array kAliases{
    Alias{"ms p明朝", FaceKind::kPMincho},     Alias{"ms pmincho", FaceKind::kPMincho},
    Alias{"ms 明朝", FaceKind::kMincho},       Alias{"ms mincho", FaceKind::kMincho},
    Alias{"ms pゴシック", FaceKind::kPGothic}, Alias{"ms pgothic", FaceKind::kPGothic},
    Alias{"ms ゴシック", FaceKind::kGothic},   Alias{"ms gothic", FaceKind::kGothic},
    Alias{"ms ui gothic", FaceKind::kPGothic}, Alias{"ms ui ゴシック", FaceKind::kPGothic},
    Alias{"meiryo", FaceKind::kGothic},        Alias{"meiryo ui", FaceKind::kGothic},
    Alias{"メイリオ", FaceKind::kGothic},      Alias{"yu gothic", FaceKind::kGothic},
    Alias{"yugothic", FaceKind::kGothic},      Alias{"游ゴシック", FaceKind::kGothic},
    Alias{"游ゴシック体", FaceKind::kGothic},  Alias{"yu mincho", FaceKind::kMincho},
    Alias{"yumincho", FaceKind::kMincho},      Alias{"游明朝", FaceKind::kMincho},
    Alias{"游明朝体", FaceKind::kMincho},      Alias{"hg丸ゴシックm-pro", FaceKind::kGothic},
};

std::u16string ToUtf16(std::string_view s) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  // Measures only: with no buffer ICU sets length and reports an overflow, so status must be reset
  // before the second call. Malformed UTF-8 becomes U+FFFD instead of an error.
  u_strFromUTF8WithSub(nullptr, 0, &length, s.data(), static_cast<int32_t>(s.size()), 0xFFFD,
                       nullptr, &status);
  std::u16string out(static_cast<std::size_t>(length), u'\0');
  status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(out.data(), length, nullptr, s.data(), static_cast<int32_t>(s.size()),
                       0xFFFD, nullptr, &status);
  // The buffer has no room for a terminator; ICU reports that as a warning, which U_FAILURE does
  // not count.
  if (U_FAILURE(status)) throw TextError("face name is not convertible to UTF-16");
  return out;
}

std::string ToUtf8(std::u16string_view s) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  // Measures first, as ToUtf16 does, but substitutes nothing: an unpaired surrogate ends in the
  // TextError below.
  u_strToUTF8(nullptr, 0, &length, s.data(), static_cast<int32_t>(s.size()), &status);
  std::string out(static_cast<std::size_t>(length), '\0');
  status = U_ZERO_ERROR;
  u_strToUTF8(out.data(), length, nullptr, s.data(), static_cast<int32_t>(s.size()), &status);
  if (U_FAILURE(status)) throw TextError("face name is not convertible to UTF-8");
  return out;
}

bool Contains(std::string_view haystack, std::string_view needle) {
  return haystack.find(needle) != std::string_view::npos;
}

}  // namespace

std::string_view FamilyFor(FaceKind kind) {
  switch (kind) {
    case FaceKind::kMincho:
      return "IPAMincho";
    case FaceKind::kPMincho:
      return "IPAPMincho";
    case FaceKind::kGothic:
      return "IPAGothic";
    case FaceKind::kPGothic:
      return "IPAPGothic";
  }
  // Reached only by a value outside the four enumerators, as each of them returns above.
  return "IPAPGothic";
}

bool IsMincho(FaceKind kind) { return kind == FaceKind::kMincho || kind == FaceKind::kPMincho; }

std::string FoldFaceName(std::string_view name) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* fold = unorm2_getNFKCCasefoldInstance(&status);
  if (U_FAILURE(status)) throw TextError("ICU has no NFKC case folding");
  const std::u16string source = ToUtf16(name);
  int32_t length = unorm2_normalize(fold, source.data(), static_cast<int32_t>(source.size()),
                                    nullptr, 0, &status);
  // Overflow is the expected answer to measuring with capacity 0; any other failure is real.
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
    throw TextError("face name cannot be folded");
  }
  std::u16string folded(static_cast<std::size_t>(length), u'\0');
  status = U_ZERO_ERROR;
  unorm2_normalize(fold, source.data(), static_cast<int32_t>(source.size()), folded.data(), length,
                   &status);
  if (U_FAILURE(status)) throw TextError("face name cannot be folded");

  // Spacing differs between sources ("ＭＳ　Ｐ明朝", "MS  PMincho"); one space.
  std::u16string spaced;
  spaced.reserve(folded.size());
  for (char16_t c : folded) {
    // NFKC has already made the full-width space U+3000 a plain one, so it needs no test of its
    // own.
    const bool space = c == u' ' || c == u'\t';
    // Drops leading spaces as well as repeats: "  MS  PMincho " becomes "ms pmincho " here, and
    // the last space goes after the loop.
    if (space && (spaced.empty() || spaced.back() == u' ')) continue;
    spaced.push_back(space ? u' ' : c);
  }
  if (!spaced.empty() && spaced.back() == u' ') spaced.pop_back();
  return ToUtf8(spaced);
}

const std::vector<std::string_view>& AliasDisplayNames() {
  static const std::vector<std::string_view> kNames = {
      "ＭＳ 明朝", "ＭＳ Ｐ明朝", "ＭＳ ゴシック", "ＭＳ Ｐゴシック", "MS UI Gothic",
      "メイリオ",  "游明朝",      "游ゴシック",    "HG丸ｺﾞｼｯｸM-PRO",
  };
  return kNames;
}

std::optional<FaceKind> AliasKind(std::string_view name) {
  const std::string folded = FoldFaceName(name);
  for (const Alias& alias : kAliases) {
    if (alias.folded_name == folded) return alias.kind;
  }
  return std::nullopt;
}

// A guess gives only the fixed-pitch kinds: a name ending in "PMincho" that is not in the alias
// table still yields kMincho, because it contains "mincho".
std::optional<FaceKind> GuessKind(std::string_view name) {
  const std::string folded = FoldFaceName(name);
  // Sans first: "sans-serif" and "サンセリフ" hold the serif words too.
  for (std::string_view word : {"ゴシック", "gothic", "sans", "サンセリフ"}) {
    if (Contains(folded, word)) return FaceKind::kGothic;
  }
  for (std::string_view word : {"明朝", "mincho", "serif", "セリフ"}) {
    if (Contains(folded, word)) return FaceKind::kMincho;
  }
  return std::nullopt;
}

}  // namespace toolkit::text
