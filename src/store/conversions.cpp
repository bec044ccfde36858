/*
 * Turns setting texts into numbers and truth values, and such values back into text. The strict
 * readers share StrictNumber, which checks every character itself before the C library parses the
 * number, and they report bad input by throwing ConversionError through Fail. LeadingNumber is the
 * lenient path: it takes what it can from the front and gives 0 rather than failing.
 */
#include "store/conversions.h"

#include <glib.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace store {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Only `a` is folded, so `lower` must already be in lower case. The folding is ASCII only and does
// not depend on the locale.
bool EqualsIgnoringCase(std::string_view a, std::string_view lower) {
  if (a.size() != lower.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (g_ascii_tolower(a[i]) != lower[i]) return false;
  }
  return true;
}

// The result is a view into the caller's text, not a copy.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// `number` holds only sign, digits, full stop and exponent characters, already validated,
// so the C library's reader sees nothing it could take differently. g_ascii_strtod ignores
// the locale: a GTK program runs under the user's, where the decimal mark may be a comma.
double ParseValidated(const std::string& number) { return g_ascii_strtod(number.c_str(), nullptr); }

[[noreturn]] void Fail(std::string_view text, const char* what) {
  throw ConversionError("setting text \"" + std::string(text) + "\" " + what);
}

template <typename Int>
Int ToInteger(std::string_view text) {
  // Rounding comes before the range check: for 16 bits "-32768.5" rounds to -32768 and passes,
  // while "32767.5" rounds to 32768 and fails.
  double rounded = RoundHalfEven(StrictNumber(text));
  // Must precede the cast, which is undefined for a value that does not fit. A double holds the
  // 16- and 32-bit limits exactly; a 64-bit maximum would be rounded up and let one value too many
  // through.
  if (rounded < static_cast<double>(std::numeric_limits<Int>::min()) ||
      rounded > static_cast<double>(std::numeric_limits<Int>::max())) {
    Fail(text, "is out of range");
  }
  return static_cast<Int>(rounded);
}

}  // namespace

double LeadingNumber(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    if (!IsBlank(c)) clean += c;
  }
  std::size_t i = 0;
  if (i < clean.size() && (clean[i] == '+' || clean[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < clean.size() && IsDigit(clean[i])) ++i, ++digits;
  if (i < clean.size() && clean[i] == '.') {
    ++i;
    while (i < clean.size() && IsDigit(clean[i])) ++i, ++digits;
  }
  // Digits on either side of the full stop count, so ".5" and "5." are numbers but "-" and "."
  // give 0.
  if (digits == 0) return 0;
  std::size_t end = i;
  if (i < clean.size() && (clean[i] == 'e' || clean[i] == 'E')) {
    std::size_t j = i + 1;
    // Looks ahead with `j` so that an exponent without digits is dropped: "2e+x" gives 2, "2e3x"
    // gives 2000.
    if (j < clean.size() && (clean[j] == '+' || clean[j] == '-')) ++j;
    if (j < clean.size() && IsDigit(clean[j])) {
      while (j < clean.size() && IsDigit(clean[j])) ++j;
      end = j;
    }
  }
  clean.resize(end);
  return ParseValidated(clean);
}

double StrictNumber(std::string_view text) {
  std::string_view t = TrimBlanks(text);
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
  }
  // Whatever follows the number is refused, so "1e3" and "1 000" fail here though LeadingNumber
  // reads both as 1000.
  if (digits == 0 || i != t.size()) Fail(text, "is not a number");
  double value = ParseValidated(std::string(t));
  // Even without an exponent, a text of several hundred digits can overflow to infinity.
  if (!std::isfinite(value)) Fail(text, "is out of range");
  return value;
}

std::int32_t ToInt32(std::string_view text) { return ToInteger<std::int32_t>(text); }
std::int16_t ToInt16(std::string_view text) { return ToInteger<std::int16_t>(text); }

float ToSingle(std::string_view text) {
  auto value = static_cast<float>(StrictNumber(text));
  if (!std::isfinite(value)) Fail(text, "is out of range");
  return value;
}

bool ToBoolean(std::string_view text) {
  std::string_view t = TrimBlanks(text);
  if (EqualsIgnoringCase(t, "true")) return true;
  if (EqualsIgnoringCase(t, "false")) return false;
  // Any other word fails here as not a number.
  return StrictNumber(text) != 0;
}

// Nothing is rounded: "1.0" equals 1, "1.4" does not.
bool NumericEquals(std::string_view text, int n) { return StrictNumber(text) == n; }

double RoundHalfEven(double value) { return std::nearbyint(value); }

std::string IntegerText(long long value) { return std::to_string(value); }

std::string SingleText(float value) {
  if (!std::isfinite(value)) {
    throw ConversionError("a non-finite number cannot be written as a setting");
  }
  // Negative zero compares equal too, so its sign is dropped.
  if (value == 0) return "0";
  // Fewest significant digits (at most 7) whose scientific form reads back as `value`.
  char sci[32];
  std::to_chars_result written{};
  // Precision counts digits after the full stop, so 0 to 6 means 1 to 7 significant digits. If
  // none reads back exactly, the 7-digit form stays in `written`.
  for (int precision = 0; precision <= 6; ++precision) {
    written = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, precision);
    float back = 0;
    std::from_chars(sci, written.ptr, back, std::chars_format::scientific);
    if (back == value) break;
  }
  // Rewrite "-d.ddde±x" in fixed notation.
  std::string_view s(sci, static_cast<std::size_t>(written.ptr - sci));
  bool negative = s.front() == '-';
  if (negative) s.remove_prefix(1);
  std::size_t e = s.find('e');
  int exponent = std::atoi(std::string(s.substr(e + 1)).c_str());
  std::string digits;
  for (char c : s.substr(0, e)) {
    if (c != '.') digits += c;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = negative ? "-" : "";
  int point = exponent + 1;  // digits before the full stop
  // 0.05 has digits "5" and point -1, giving "0.05"; 1500 has "15" and 4, giving "1500"; 12.5 has
  // "125" and 2, giving "12.5".
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else if (static_cast<std::size_t>(point) >= digits.size()) {
    out += digits;
    out.append(static_cast<std::size_t>(point) - digits.size(), '0');
  } else {
    out += digits.substr(0, static_cast<std::size_t>(point));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(point));
  }
  return out;
}

std::string BooleanText(bool value) { return value ? "True" : "False"; }

}  // namespace store
