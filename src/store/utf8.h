// Strict UTF-8, as the word list reader and the code page 932 encoder take it: no overlong
// forms, no surrogates, nothing above U+10FFFF.
#ifndef SORAZUMI_STORE_UTF8_H_
#define SORAZUMI_STORE_UTF8_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace store {

// The character that begins at `i`, and `i` moved past it; nullopt, `i` unchanged, when the
// bytes there are not one.
std::optional<char32_t> NextUtf8Character(std::string_view text, std::size_t& i);

bool IsUtf8(std::string_view text);

void AppendUtf8(std::string& out, char32_t c);

}  // namespace store

#endif  // SORAZUMI_STORE_UTF8_H_
