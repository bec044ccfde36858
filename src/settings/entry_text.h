#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace sorazumi {

// The characters that Linux input methods type where code page 932 has a form
// of its own (〜 for ～, − for －, and the like), turned into that form.
std::string ToCodePageForms(std::string_view text);

// Why the word list file cannot hold this entry, as the message the user sees;
// nullopt when it can. The file quotes each entry and escapes nothing, and is
// written in code page 932 with one entry a line.
std::optional<std::string> EntryProblem(std::string_view text);

}  // namespace sorazumi
