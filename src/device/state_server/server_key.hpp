#pragma once
// The device-state server's per-run key: a random version-4 UUID in its
// 36-character lower-case hyphenated form. A client proves itself with it as
// its first message; the key is never logged.
#include <string>
#include <string_view>

namespace tessaron::device {

std::string new_device_state_server_key();

// Byte for byte, in time that depends on the lengths only.
bool is_device_state_server_key(std::string_view candidate, std::string_view key);

}  // namespace tessaron::device
