#pragma once
#include <stdlib.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/scoped_env.h"
#include "toolkit/controls/list_box.h"
#include "toolkit/headless/headless_control.h"

namespace testing_support {

// The three variables a collator reads, set together for a scope.
struct ScopedLocale {
  ScopedLocale(const char* lc_all, const char* lc_collate = nullptr, const char* lang = nullptr)
      : all("LC_ALL", lc_all), collate("LC_COLLATE", lc_collate), lang("LANG", lang) {}
  ScopedEnv all, collate, lang;
};

// What a list holds, current entry and selection, as its control keeps them
// and as its widget shows them.
struct ListState {
  std::vector<std::string> items;
  long current = -1;
  std::vector<long> selected;
  bool operator==(const ListState&) const = default;
};

inline void PrintTo(const ListState& s, std::ostream* os) {
  *os << "{items:";
  for (const std::string& i : s.items) *os << " \"" << i << "\"";
  *os << "; current " << s.current << "; selected:";
  for (long i : s.selected) *os << " " << i;
  *os << "}";
}

inline ListState CoreState(const toolkit::ListBox& list) {
  ListState s;
  for (long i = 0; i < list.size(); ++i) {
    s.items.push_back(list.List(i));
    if (list.Selected(i)) s.selected.push_back(i);
  }
  s.current = list.ListIndex();
  return s;
}

inline ListState WidgetState(const toolkit::HeadlessControl& widget) {
  return {widget.items, widget.current, {widget.selected.begin(), widget.selected.end()}};
}

inline std::vector<std::string> Items(const toolkit::ListBox& list) {
  std::vector<std::string> items;
  for (long i = 0; i < list.size(); ++i) items.push_back(list.List(i));
  return items;
}

}  // namespace testing_support
