#pragma once
#include <cstdio>
#include <exception>

namespace sorazumi {

// Runs one step of a procedure whose failing steps are passed over: a step
// that fails leaves its field as it was, says so on standard error, and the
// next step runs. True when the step ran through.
template <typename Step>
bool PassOver(const char* procedure, const char* step, Step&& run) {
  try {
    run();
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sorazumi: %s: %s passed over: %s\n", procedure, step, e.what());
    return false;
  }
}

}  // namespace sorazumi
