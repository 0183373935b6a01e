#include "device/state_server/server_key.hpp"

#include <sodium.h>

#include "prelude/uuid/uuid.hpp"

namespace tessaron::device {

std::string new_device_state_server_key() { return prelude::new_random_uuid(); }

bool is_device_state_server_key(std::string_view candidate, std::string_view key) {
  return candidate.size() == key.size() && sodium_memcmp(candidate.data(), key.data(), key.size()) == 0;
}

}  // namespace tessaron::device
