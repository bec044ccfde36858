#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit::text {

// The Japanese faces the engine maps foreign face names onto.
enum class FaceKind {
  kMincho,   // fixed-pitch mincho
  kPMincho,  // proportional mincho
  kGothic,   // fixed-pitch gothic
  kPGothic,  // proportional gothic
};

// The installed family that stands in for a kind, e.g. "IPAPMincho".
std::string_view FamilyFor(FaceKind kind);

// Whether the kind is a serif (mincho) face; decides the generic family used
// when the stand-in family is not installed either.
bool IsMincho(FaceKind kind);

// A face name folded for comparison: NFKC, case-folded, runs of white space
// made one space, trimmed. Full-width "ＭＳ　Ｐ明朝" folds like "ms p明朝".
std::string FoldFaceName(std::string_view name);

// The well-known Windows faces as their fonts name themselves, full width
// where they write it so ("ＭＳ Ｐ明朝").
const std::vector<std::string_view>& AliasDisplayNames();

// The kind a well-known Windows or Office face name (any width, any case)
// stands for, or nothing for other names.
std::optional<FaceKind> AliasKind(std::string_view name);

// For a face that is not installed: the kind its name suggests ("...Mincho",
// "...ゴシック", "serif"...), or nothing when it suggests none.
std::optional<FaceKind> GuessKind(std::string_view name);

}  // namespace toolkit::text
