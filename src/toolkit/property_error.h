#pragma once
#include <stdexcept>

namespace toolkit {

// A property given a value it does not accept, or an index outside a list.
class InvalidPropertyValue : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

}  // namespace toolkit
