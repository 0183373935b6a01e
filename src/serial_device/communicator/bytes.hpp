#pragma once
// Byte lists as they travel on the serial line, and their log form.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tessaron::serial_device::communicator {

using Bytes = std::vector<std::uint8_t>;

// "[1, 2, 3]": the byte values in decimal, as log lines and error texts show them.
std::string format_byte_list(std::span<const std::uint8_t> bytes);

}  // namespace tessaron::serial_device::communicator
