#pragma once
#include <stdexcept>

namespace e2e {

// The test set-up itself failed: a server did not start, a program could not run.
class HarnessError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace e2e
