#pragma once
// The log target of the serial link's lines.
#include <string_view>

namespace tessaron::serial_device::communicator {

inline constexpr std::string_view kLogTarget = "tessaron::serial_device::communicator";

}  // namespace tessaron::serial_device::communicator
