/*
 * Reduces the input value variants to a primary reading, a secondary reading and an active flag,
 * and uses the two readings to choose between inputs bound to one action. The visitors have no
 * catch-all, so a new alternative has to be given a meaning in all three before this compiles.
 * Merging picks one whole value and never blends two.
 */
#include "device/shared/components/controller/input/input_value.hpp"

#include <cmath>

#include "device/shared/components/controller/input/overloaded.hpp"

namespace tessaron::device::shared::components::controller::input {
namespace {

float one_if(bool pressed) { return pressed ? 1.0f : 0.0f; }

}  // namespace

float input_value_reading(const InputValue& value) {
  return std::visit(Overloaded{[](const InputValue::Bool& v) { return one_if(v.pressed); },
                               [](const InputValue::Analog& v) { return v.value; },
                               [](const InputValue::Button& v) { return v.value; },
                               [](const InputValue::ValueForce& v) { return v.value; }},
                    value.value);
}

float input_value_magnitude(const InputValue& value) {
  // Differs from the primary reading for Button and ValueForce only, so a merge tie between two
  // Bool or two Analog values stays a tie here.
  return std::visit(Overloaded{[](const InputValue::Bool& v) { return one_if(v.pressed); },
                               [](const InputValue::Analog& v) { return v.value; },
                               [](const InputValue::Button& v) { return one_if(v.pressed); },
                               [](const InputValue::ValueForce& v) { return v.force; }},
                    value.value);
}

bool input_value_is_active(const InputValue& value) {
  return std::visit(Overloaded{[](const InputValue::Bool& v) { return v.pressed; },
                               [](const InputValue::Analog& v) { return v.value >= 1.0f; },
                               [](const InputValue::Button& v) { return v.pressed; },
                               [](const InputValue::ValueForce& v) { return v.value >= 1.0f; }},
                    value.value);
}

// The result refers to one of the arguments, so both must outlive its use.
const InputValue& merge_input_values(const InputValue& incoming, const InputValue& existing) {
  // Absolute values let a stick at -0.8 win over one at 0.5; the winner is returned with its sign.
  const float incoming_value = std::fabs(input_value_reading(incoming));
  const float existing_value = std::fabs(input_value_reading(existing));
  if (incoming_value > existing_value) return incoming;
  if (incoming_value == existing_value &&
      std::fabs(input_value_magnitude(incoming)) > std::fabs(input_value_magnitude(existing))) {
    return incoming;
  }
  return existing;
}

}  // namespace tessaron::device::shared::components::controller::input
