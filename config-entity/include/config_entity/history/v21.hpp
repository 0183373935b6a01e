/*
 * Supplies the two version-dependent sections, sheet and second-generation glove, to the root
 * template shared with later versions. Binding sets are stored once for all gloves, while a dongle
 * entry carries its own preference and a glove's module just its joystick. Names declared here
 * hide the same names reached through the using-directives.
 */
#pragma once
// Configuration schema version 21: the current top-level keys; the
// second-generation glove's binding sets move into a section shared by all
// gloves, one map per hand.
#include <string>

#include "config_entity/history/early_fennick2.hpp"

namespace tessaron::config_entity::v21 {

using namespace history;

using v27::fennick2::ControllerBindingSet;

struct SharedConfig {
  List<ControllerBindingSet> binding_sets;
  List<ExternalServiceConfig> external_services;
  bool operator==(const SharedConfig&) const = default;
};
TESSARON_RECORD(SharedConfig, binding_sets, external_services)

namespace fennick2 {

using namespace history::fennick2;

// Version 20 kept this preference in each glove's module record; here it sits beside the dongle's
// name and colour.
struct DongleConfig {
  std::string name;
  DeviceColor color{};
  ControllerBindingSetPreference binding_set_preference;
  bool operator==(const DongleConfig&) const = default;
};
TESSARON_RECORD(DongleConfig, name, color, binding_set_preference)

struct QuorixConfig {
  // What remains of version 20's module record once the preference and the sets have left it; both
  // versions pass theirs to the same glove template.
  JoystickConfig joystick;
  bool operator==(const QuorixConfig&) const = default;
};
TESSARON_RECORD(QuorixConfig, joystick)

using SingleGloveConfig = history::early_fennick2::SingleGloveConfig<QuorixConfig>;

}  // namespace fennick2

// Declared in full because the `history` template of this name also has `tutorial_phase`, which
// this version lacks.
struct Fennick2Config {
  SharedConfig shared;
  Map<std::string, fennick2::DongleConfig> dongle_configs;
  Map<std::string, fennick2::SingleGloveConfig> glove_configs;
  bool operator==(const Fennick2Config&) const = default;
};
TESSARON_RECORD(Fennick2Config, shared, dongle_configs, glove_configs)

using VerlaneConfig = history::VerlaneConfig<verlane::DongleConfig>;
using AppConfig = history::AppConfig<VerlaneConfig, Fennick2Config>;

}  // namespace tessaron::config_entity::v21
