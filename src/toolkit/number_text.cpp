#include "toolkit/number_text.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace toolkit {

std::string FixedText(double value, int decimals) {
  // The largest double has 309 digits before the mark: room for all and the places.
  char buf[400];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed,
                                       std::clamp(decimals, 0, 17));
  if (ec != std::errc()) throw std::length_error("number text too long");
  return std::string(buf, end);
}

std::string ShortestText(double value) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc()) throw std::length_error("number text too long");
  return std::string(buf, end);
}

}  // namespace toolkit
