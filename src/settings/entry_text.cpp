/*
 * Decides whether an entry fits the word list file and builds the Japanese messages that say why
 * not. One walk over the UTF-8 characters serves both jobs: the check stops it at the first
 * problem, while the quoting lets it run to the end so that the user sees the whole entry.
 */
#include "settings/entry_text.h"

#include <unicode/utf8.h>

#include <cstdio>

#include "store/cp932.h"

namespace sorazumi {

namespace {

std::string CodePoint(UChar32 c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

// A value with no UTF-8 form, such as a surrogate, appends nothing; UnsavableEntryMessage detects
// it by the empty result.
void Append(std::string& out, UChar32 c) {
  char buf[4];
  int32_t n = 0;
  UBool error = false;
  U8_APPEND(reinterpret_cast<uint8_t*>(buf), n, 4, c, error);
  if (!error) out.append(buf, static_cast<std::size_t>(n));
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
    // Moves i past at least one byte even when the bytes are malformed, so the loop ends.
    U8_NEXT(s, i, length, c);
    if (!visit(c,
               text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start))))
      return;
  }
}

// A character the code page lacks, as the user is told of it.
std::string MissingCharacter(std::string_view character, UChar32 c) {
  return "「" + std::string(character) + "」（" + CodePoint(c) +
         "）はデータファイルの文字コード（Shift_JIS）で保存できない文字です。";
}

}  // namespace

std::string QuotedEntry(std::string_view text) {
  std::string shown = "「";
  ForEachCharacter(text, [&](UChar32 c, std::string_view one) {
    if (c < 0)
      shown += "\uFFFD";
    else if (c < 0x20)
      Append(shown, 0x2400 + c);  // the control's picture: ␉ for a tab
    else if (c == 0x7F)
      shown += "\u2421";
    else if (IsControl(c))
      shown += "\uFFFD";
    else
      shown.append(one);
    return true;
  });
  return shown + "」";
}

std::optional<std::string> EntryProblem(std::string_view text) {
  std::optional<std::string> problem;
  ForEachCharacter(text, [&](UChar32 c, std::string_view one) {
    // Tested first because a negative c would also pass IsControl.
    if (c < 0) {
      problem = "文字として読めないデータが含まれています。";
    } else if (c == '"') {
      problem = "「\"」（二重引用符）はデータファイルでは言葉の区切りに使われる文字です。";
    } else if (IsControl(c)) {
      problem = "制御文字（" + CodePoint(c) +
                "）が含まれています。\n言葉は一行の文字だけで入力してください。";
    } else {
      // Encoding one character at a time lets the message name the one at fault.
      try {
        store::Utf8ToCp932(one);
      } catch (const store::EncodingError&) {
        problem = MissingCharacter(one, c);
      }
    }
    return !problem;
  });
  // An empty text has no character to visit and so gives no problem.
  if (!problem) return std::nullopt;
  return "言葉" + QuotedEntry(text) + "は追加できません。\n" + *problem;
}

std::string UnsavableEntryMessage(std::string_view text, char32_t character) {
  std::string message = "言葉" + QuotedEntry(text) + "を保存できません。\n";
  std::string one;
  Append(one, static_cast<UChar32>(character));
  if (character != 0 && !one.empty())
    message += MissingCharacter(one, static_cast<UChar32>(character)) + "\n";
  return message + "この言葉を一覧から削除し、その文字を除いて追加し直してください。";
}

}  // namespace sorazumi
