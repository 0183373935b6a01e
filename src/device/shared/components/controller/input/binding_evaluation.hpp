#pragma once
// Two-pass evaluation of one hand's inputs through the binding set in use: the
// first pass finds whether Sys is active, the second ignores finger-derived
// inputs while it is.
#include <cstdint>
#include <optional>

#include "config_entity/v27/fennick2_bindings.hpp"
#include "device/shared/components/controller/input/binding_sets.hpp"
#include "device/shared/components/controller/input/input_value.hpp"
#include "prelude/result.hpp"

namespace tessaron::device::shared::components::controller::input {

enum class InputCategory : std::uint8_t { FingerInputs = 0, ModuleInputs = 1, BodyButton = 2 };

InputCategory input_category(Quorix2InputMethod method);

// Categories a caller leaves out of an evaluation.
class InputCategorySet {
 public:
  InputCategorySet() = default;
  InputCategorySet(std::initializer_list<InputCategory> categories) {
    for (InputCategory category : categories) bits_ |= bit(category);
  }
  bool contains(InputCategory category) const { return (bits_ & bit(category)) != 0; }

 private:
  static std::uint8_t bit(InputCategory category) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(category)); }
  std::uint8_t bits_ = 0;
};

// Which missing binding set was last warned about, kept per device so that a
// set that no longer exists is reported once, not on every controller packet;
// finding a set, or missing another one, lets the next miss be reported again.
struct MissingBindingSetWarning {
  std::optional<ControllerBindingSetId> last_missing;
};

struct BindingEvaluation {
  ControllerBindingSetId id;  // the set in use
  ActionState actions;
};

// The failure's text is "Failed to get binding set".
prelude::Result<BindingEvaluation> evaluate_controller_bindings(
    const ControllerBindingSetPreference& preference, const config_entity::v27::SharedConfig& shared, bool is_left,
    const InputMap& inputs, InputCategorySet excluded, MissingBindingSetWarning& warning,
    prelude::RwLocked<ExternalState>& external, MonotonicTime now = MonotonicClock::now());

}  // namespace tessaron::device::shared::components::controller::input
