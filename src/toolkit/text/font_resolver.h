#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "toolkit/text/handles.h"

namespace toolkit::text {

// The family the engine asks fontconfig for, for a face name as the program
// stores it. The stored name itself is left as it is.
struct ResolvedFace {
  std::string family;
  bool vertical = false;  // the name began with "@" or "＠"
  bool operator==(const ResolvedFace&) const = default;
};

// An installed family as a font list shows it.
struct InstalledFamily {
  std::string name;       // its Japanese name where it has one, else its first
  bool japanese = false;  // it can draw Japanese text
};

// Turns face names into installed families: the Windows Japanese names through
// the alias table, installed names as they are (any of their localized names,
// any case or width), everything else to a Japanese face of the same kind.
class FontResolver {
 public:
  // Loads the fontconfig configuration and font list; throws TextError.
  FontResolver();

  ResolvedFace Resolve(std::string_view face_name) const;
  // Whether an installed family or a well-known Windows name answers to it
  // ("@" or "＠", and any width or case aside): what Resolve finds without guessing.
  bool Answers(std::string_view face_name) const;
  const std::vector<InstalledFamily>& families() const { return families_; }

  FcConfig* config() const { return config_.get(); }

 private:
  std::string StandIn(bool mincho_kind, std::string_view family) const;

  FcConfigPtr config_;
  // Folded family name -> the family's first name as fontconfig lists it.
  std::unordered_map<std::string, std::string> installed_;
  std::vector<InstalledFamily> families_;
};

}  // namespace toolkit::text
