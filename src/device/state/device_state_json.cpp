/*
 * Hands the whole state to the generic JSON writer, appending to the caller's string.
 */
#include "device/state/device_state_json.hpp"

#include "config_entity/json_write.hpp"

namespace tessaron::device {

void serialize_device_state_json(const DeviceState& state, std::string& out) {
  config_entity::write_value<config_entity::NonFinite::Null>(out, state);
}

}  // namespace tessaron::device
