/*
 * Carries out the vibration commands by different paths: the per-hand switch through change_glove,
 * which also queues a persist, the temporary switch and the finger holds through change_context
 * alone, and body pulses through the hand's queue.
 */
#include "device/fennick2/command/haptics.hpp"

#include "device/fennick2/command/persist.hpp"
#include "device/fennick2/context/body_haptics.hpp"

namespace tessaron::device::fennick2::command {

namespace haptics = shared::components::haptics;

void switch_haptics(Fennick2DeviceParts& device, bool is_left, bool is_enabled) {
  change_glove(device, is_left, [&](SingleGloveConfig& glove) { glove.haptics.is_enabled = is_enabled; });
}

void switch_haptics_temporary(Fennick2DeviceParts& device, bool is_enabled) {
  // The flag is stored inverted: enabling clears the suspension.
  change_context(device, [&](Fennick2Context& context) { context.is_haptics_suspended = !is_enabled; });
}

void set_body_haptics(Fennick2DeviceParts& device, bool is_left, float frequency, float amplitude, float duration) {
  fennick2_queue_body_haptics(*device.context, is_left, frequency, amplitude, duration);
}

void set_finger_haptics(Fennick2DeviceParts& device, bool is_left, Finger finger, bool is_on) {
  change_context(device, [&](Fennick2Context& context) {
    haptics::count_finger_haptics_change(context.runtime(is_left).haptics, finger, is_on);
  });
}

}  // namespace tessaron::device::fennick2::command
