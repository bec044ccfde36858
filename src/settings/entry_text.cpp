#include "settings/entry_text.h"

#include <unicode/utf8.h>

#include <cstdio>
#include <utility>

#include "store/cp932.h"

namespace sorazumi {

namespace {

constexpr std::pair<char32_t, char32_t> kCodePageForms[] = {
    {U'\u301C', U'\uFF5E'},  // wave dash -> full-width tilde
    {U'\u2016', U'\u2225'},  // double vertical line -> parallel to
    {U'\u2212', U'\uFF0D'},  // minus sign -> full-width hyphen-minus
    {U'\u00A2', U'\uFFE0'},  // cent sign -> full-width cent sign
    {U'\u00A3', U'\uFFE1'},  // pound sign -> full-width pound sign
    {U'\u00AC', U'\uFFE2'},  // not sign -> full-width not sign
    {U'\u2014', U'\u2015'},  // em dash -> horizontal bar
};

void Append(std::string& out, UChar32 c) {
  char buf[4];
  int32_t n = 0;
  UBool error = false;
  U8_APPEND(reinterpret_cast<uint8_t*>(buf), n, 4, c, error);
  if (!error) out.append(buf, static_cast<std::size_t>(n));
}

std::string CodePoint(UChar32 c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

bool IsControl(UChar32 c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0); }

// Calls `visit(c, bytes)` for each character, c < 0 for bytes that are not
// UTF-8, until it gives false.
template <typename Visit>
void ForEachCharacter(std::string_view text, Visit&& visit) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    const int32_t start = i;
    UChar32 c = 0;
    U8_NEXT(s, i, length, c);
    if (!visit(c,
               text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start))))
      return;
  }
}

}  // namespace

std::string ToCodePageForms(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  ForEachCharacter(text, [&](UChar32 c, std::string_view bytes) {
    if (c < 0) {
      out.append(bytes);
      return true;
    }
    for (const auto& [typed, stored] : kCodePageForms)
      if (static_cast<char32_t>(c) == typed) c = static_cast<UChar32>(stored);
    Append(out, c);
    return true;
  });
  return out;
}

std::optional<std::string> EntryProblem(std::string_view text) {
  std::optional<std::string> problem;
  ForEachCharacter(text, [&](UChar32 c, std::string_view one) {
    if (c < 0) {
      problem = "文字として読めないデータが含まれているため、追加できません。";
    } else if (c == '"') {
      problem =
          "「\"」（二重引用符）は追加できません。\n"
          "データファイルでは言葉の区切りに使われる文字です。";
    } else if (IsControl(c)) {
      problem = "制御文字（" + CodePoint(c) +
                "）は追加できません。\n言葉は一行の文字だけで入力してください。";
    } else {
      try {
        store::Utf8ToCp932(one);
      } catch (const store::EncodingError&) {
        problem = "「" + std::string(one) + "」（" + CodePoint(c) +
                  "）は追加できません。\n"
                  "データファイルの文字コード（Shift_JIS）で保存できない文字です。";
      }
    }
    return !problem;
  });
  return problem;
}

}  // namespace sorazumi
