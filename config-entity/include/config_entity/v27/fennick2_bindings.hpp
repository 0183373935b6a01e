#pragma once
// Second-generation glove: binding sets (which module input drives which action, per hand)
// and the external services that pick a binding set automatically.
#include <optional>

#include "config_entity/v27/shared_enums.hpp"
#include "config_entity/vocabulary.hpp"

namespace tessaron::config_entity::v27 {

template <class ControllerAction>
struct InputBinding {
  bool is_enabled = false;
  ControllerAction action{};
  bool operator==(const InputBinding&) const = default;
  TESSARON_GENERIC_RECORD(InputBinding, (is_enabled, action), "ControllerAction")
};

template <class InputMethod, class ControllerAction>
using BindingMap = Map<InputMethod, InputBinding<ControllerAction>>;

// The default map of one hand, all 13 inputs bound.
BindingMap<Quorix2InputMethod, fennick2::ControllerAction> default_binding_map();

template <class InputMethod, class ControllerAction>
struct ControllerBindingSet {
  ControllerBindingSetId id;
  BindingMap<InputMethod, ControllerAction> bindings_left;
  BindingMap<InputMethod, ControllerAction> bindings_right;
  bool operator==(const ControllerBindingSet&) const = default;
  TESSARON_GENERIC_RECORD(ControllerBindingSet, (id, bindings_left, bindings_right), "InputMethod",
                          "ControllerAction")
};

namespace fennick2 {
using ControllerBindingSet = v27::ControllerBindingSet<Quorix2InputMethod, ControllerAction>;
}  // namespace fennick2

struct ExternalServiceConfig {
  ExternalService service;
  std::optional<ControllerBindingSetId> binding_set;  // none leaves the entry out of the choice
  bool operator==(const ExternalServiceConfig&) const = default;
};
TESSARON_RECORD(ExternalServiceConfig, service, binding_set)

fennick2::ControllerBindingSet default_main_binding_set();
List<ExternalServiceConfig> default_external_services();

// Shared by all dongles and gloves of the family.
struct SharedConfig {
  List<fennick2::ControllerBindingSet> binding_sets = {default_main_binding_set()};
  List<ExternalServiceConfig> external_services = default_external_services();  // by priority
  bool quick_calibration = false;
  bool operator==(const SharedConfig&) const = default;
};
TESSARON_RECORD(SharedConfig, binding_sets, external_services, quick_calibration)

SharedConfig default_shared_config();

// Records are plain values: a copy shares nothing with the original.
inline SharedConfig clone_shared_config(const SharedConfig& shared) { return shared; }
inline fennick2::ControllerBindingSet clone_controller_binding_set(const fennick2::ControllerBindingSet& set) {
  return set;
}

}  // namespace tessaron::config_entity::v27
