#pragma once
#include <string>

namespace toolkit {

// Numbers written for a reader that is a program (a style sheet, a field read
// back by our own parser): always with a full stop as the decimal mark and
// nothing else of the user's locale, which the C library's printf would take.

// `decimals` places after the mark, rounded to nearest.
std::string FixedText(double value, int decimals);

// The shortest text that reads back as the same value: "12", "10.5".
std::string ShortestText(double value);

}  // namespace toolkit
