#pragma once
#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace bench {

// `n` sayings of twenty characters of kana and kanji, the same every run.
inline std::vector<std::string> Sayings(std::size_t n) {
  static const char* kPieces[] = {"あ", "い", "う", "か", "き", "花", "鳥", "風", "月", "山",
                                  "川", "ア", "イ", "カ", "キ", "心", "技", "体", "石", "三"};
  std::mt19937 random(7);
  std::vector<std::string> sayings;
  sayings.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    std::string s;
    for (int c = 0; c < 20; ++c) s += kPieces[random() % 20];
    sayings.push_back(std::move(s));
  }
  return sayings;
}

}  // namespace bench
