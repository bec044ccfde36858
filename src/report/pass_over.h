#pragma once
#include <exception>
#include <type_traits>

namespace report {

// Reports a failing step and carries on: runs `step`, and when it throws one
// of `Errors` (or a type derived from one), hands it to `told` and returns
// false, so that the caller's next step runs. Any other exception, and any
// that `told` throws, goes on to the caller. True when the step ran through.
template <typename... Errors, typename Step, typename Told>
bool PassOver(Step&& step, Told&& told) {
  static_assert(sizeof...(Errors) > 0, "name the errors that are passed over");
  static_assert((std::is_base_of_v<std::exception, Errors> && ...),
                "the errors passed over are exceptions");
  try {
    step();
    return true;
  } catch (const std::exception& e) {
    if (!((dynamic_cast<const Errors*>(&e) != nullptr) || ...)) throw;
    told(e);
    return false;
  }
}

}  // namespace report
