#pragma once
// The value of one controller input or of one action, and the per-hand maps of
// inputs and of evaluated actions, both indexed by their one-byte enumerations.
#include <array>
#include <cstddef>
#include <optional>
#include <variant>

#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>

#include "config_entity/v27/shared_enums.hpp"

namespace tessaron::device::shared::components::controller::input {

using config_entity::v27::Quorix2InputMethod;
using ControllerAction = config_entity::v27::fennick2::ControllerAction;

struct InputValue {
  struct Bool {
    bool pressed = false;
    bool operator==(const Bool&) const = default;
  };
  struct Analog {
    float value = 0.0f;
    bool operator==(const Analog&) const = default;
  };
  struct Button {
    bool pressed = false;
    float value = 0.0f;
    bool operator==(const Button&) const = default;
  };
  struct ValueForce {
    float value = 0.0f;
    float force = 0.0f;
    bool operator==(const ValueForce&) const = default;
  };
  std::variant<Bool, Analog, Button, ValueForce> value;
  bool operator==(const InputValue&) const = default;
};

// The three readings of a value: Bool 1/0, 1/0, pressed; Analog value, value,
// value ≥ 1; Button value, 1/0 by pressed, pressed; ValueForce value, force, value ≥ 1.
float input_value_reading(const InputValue& value);
float input_value_magnitude(const InputValue& value);  // the secondary reading
bool input_value_is_active(const InputValue& value);

// Of two inputs bound to one action the larger absolute value reading wins, then
// the strictly larger absolute secondary reading; otherwise (ties, NaN) `existing`.
const InputValue& merge_input_values(const InputValue& incoming, const InputValue& existing);

template <class Enum>
inline constexpr std::size_t kEnumCount = boost::mp11::mp_size<boost::describe::describe_enumerators<Enum>>::value;

// A value per key at most; the slot of a key is its enumeration value.
template <class Key>
class EnumMap {
 public:
  const InputValue* get(Key key) const {
    const auto& slot = slots_[static_cast<std::size_t>(key)];
    return slot ? &*slot : nullptr;
  }
  void set(Key key, const InputValue& value) { slots_[static_cast<std::size_t>(key)] = value; }
  template <class Visit>
  void for_each(Visit&& visit) const {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      if (slots_[i]) visit(static_cast<Key>(i), *slots_[i]);
    }
  }
  bool operator==(const EnumMap&) const = default;

 private:
  std::array<std::optional<InputValue>, kEnumCount<Key>> slots_{};
};

// The inputs of one hand for one evaluation.
using InputMap = EnumMap<Quorix2InputMethod>;
// The evaluated actions of one hand.
using ActionState = EnumMap<ControllerAction>;

inline const InputValue* input_state_get(const ActionState& state, ControllerAction action) {
  return state.get(action);
}
inline bool input_state_is_active(const ActionState& state, ControllerAction action) {
  const InputValue* value = state.get(action);
  return value && input_value_is_active(*value);
}
inline float input_state_value(const ActionState& state, ControllerAction action) {
  const InputValue* value = state.get(action);
  return value ? input_value_reading(*value) : 0.0f;
}

}  // namespace tessaron::device::shared::components::controller::input
