// Conversions between setting texts and values. Settings are stored as text, as the
// original program stored them, so every reader and writer goes through these rules.
#ifndef SORAZUMI_STORE_CONVERSIONS_H_
#define SORAZUMI_STORE_CONVERSIONS_H_

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace store {

// A text that is not the number or truth value asked for, or is out of range.
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The value of the longest leading decimal number (sign, digits, fraction, exponent), 0 when
// there is none. Spaces and tabs are ignored wherever they stand ("1 000" is 1000), as the
// original's reader did. Never fails; overflow gives an infinity.
double LeadingNumber(std::string_view text);

// The whole text, blanks around it allowed, must be a plain decimal number: optional sign,
// digits, optional full stop and fraction, at least one digit, no exponent.
double StrictNumber(std::string_view text);

// Strict numbers rounded half to even; out of range of the target fails.
std::int32_t ToInt32(std::string_view text);
std::int16_t ToInt16(std::string_view text);
// A strict number rounded to single precision; beyond the float range fails.
float ToSingle(std::string_view text);

// "True" or "False" in any letter case, or a strict number (0 is false).
bool ToBoolean(std::string_view text);

// Whether the strict number equals n; fails for a text that is not a number.
bool NumericEquals(std::string_view text, int n);

double RoundHalfEven(double value);

std::string IntegerText(long long value);
// Shortest text that reads back as the same float, capped at 7 significant digits; fixed
// notation always, so StrictNumber can read it back.
std::string SingleText(float value);
std::string BooleanText(bool value);

}  // namespace store

#endif  // SORAZUMI_STORE_CONVERSIONS_H_
