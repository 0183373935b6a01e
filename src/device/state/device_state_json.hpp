#pragma once
// The device state as the front end reads it: compact JSON, keys in field
// order, floats in their shortest single-precision digits and null when they
// are not finite, absent values null.
#include <string>

#include "device/state/device_state.hpp"

namespace tessaron::device {

// Appends the document to `out`. Every value has a JSON form, so this cannot fail.
void serialize_device_state_json(const DeviceState& state, std::string& out);

}  // namespace tessaron::device
