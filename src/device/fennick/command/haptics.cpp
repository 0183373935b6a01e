#include "device/fennick/command/haptics.hpp"

#include "device/fennick/command/persist.hpp"
#include "device/fennick/context/body_haptics.hpp"

namespace tessaron::device::fennick::command {

void set_finger_haptics(FennickDeviceParts& device, bool is_left, Finger finger, bool is_on) {
  change_context(device, [&](FennickContext& context) {
    shared::components::haptics::count_finger_haptics_change(context.runtime(is_left).haptics, finger, is_on);
  });
}

void set_body_haptics(FennickDeviceParts& device, bool is_left, float frequency, float amplitude, float duration) {
  device_queue_body_haptics(*device.context, is_left, frequency, amplitude, duration);
}

void set_is_haptics_enabled(FennickDeviceParts& device, bool is_left, bool is_enabled) {
  change_glove(device, is_left, [&](SingleGloveConfig& glove) { glove.haptics.is_enabled = is_enabled; });
}

}  // namespace tessaron::device::fennick::command
