#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "store/cp932.h"

namespace sorazumi {

// What input methods type is stored in code page 932's own forms, as the word
// list reader takes a UTF-8 file's text.
using store::ToCodePageForms;

// Why the word list file cannot hold this entry, as the message the user sees,
// quoting the entry; nullopt when it can. The file quotes each entry and
// escapes nothing, and is written in code page 932 with one entry a line.
std::optional<std::string> EntryProblem(std::string_view text);

// What the user is told when the save meets an entry of the list (one read
// from a UTF-8 file) with a character that code page 932 has no code for.
std::string UnsavableEntryMessage(std::string_view text, char32_t character);

// The entry between 「」 as a message shows it: bytes that are not UTF-8 and
// control characters, which a message cannot show, as visible stand-ins.
std::string QuotedEntry(std::string_view text);

}  // namespace sorazumi
