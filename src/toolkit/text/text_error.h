#pragma once
#include <stdexcept>
#include <string>

namespace toolkit::text {

// A failure of the font machinery: no font configuration, no usable face, a
// library that refused to create an object.
class TextError : public std::runtime_error {
 public:
  explicit TextError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace toolkit::text
