#pragma once
#include <cstdint>

namespace sorazumi {

// Whether every bit set in `a` is set in `b` too; true for an `a` of 0.
constexpr bool IsInclude(std::int32_t a, std::int32_t b) { return (a & b) == a; }

}  // namespace sorazumi
