#pragma once
// The version that every message of the product's OSC protocol starts with and that every
// request must carry.
#include <cstdint>

namespace tessaron::device::external::product_osc {

inline constexpr std::int32_t kProtocolVersion = 1;

}  // namespace tessaron::device::external::product_osc
