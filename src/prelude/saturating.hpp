#pragma once
// The one conversion of a float that may come from outside (a peer, a file) to an
// integer: a plain cast of a value outside the integer's range, or of NaN, is undefined.
#include <cmath>
#include <concepts>

namespace tessaron::prelude {

// The value truncated towards zero and held within [low, high]; NaN gives `low`.
template <std::integral T>
constexpr T saturate_to(float value, T low, T high) {
  if (std::isnan(value) || value <= static_cast<float>(low)) return low;
  if (value >= static_cast<float>(high)) return high;
  return static_cast<T>(value);
}

}  // namespace tessaron::prelude
