#pragma once
// Configuration schema version 20: the last one with per-glove binding sets
// and the old top-level key names.
#include <cstdint>
#include <optional>
#include <string>

#include "config_entity/history/early_fennick2.hpp"
#include "config_entity/history/early_root.hpp"
#include "config_entity/history/early_shapes.hpp"

namespace tessaron::config_entity::v20 {

using namespace history;

// The module inputs of version 20, two combined buttons more than later.
enum class Quorix2InputMethod : std::uint8_t {
  IndexFinger, ThreeFingers, ThumbFinger, JoystickX, JoystickY, Trigger, ButtonJoystick,
  ButtonBody, ButtonTop, ButtonBottom, ButtonTopBottom, ButtonSystem, ButtonTrackpadTop,
  ButtonTrackpadBottom, ButtonTrackpadTopBottom,
};
TESSARON_ENUM(Quorix2InputMethod, IndexFinger, ThreeFingers, ThumbFinger, JoystickX, JoystickY,
              Trigger, ButtonJoystick, ButtonBody, ButtonTop, ButtonBottom, ButtonTopBottom,
              ButtonSystem, ButtonTrackpadTop, ButtonTrackpadBottom, ButtonTrackpadTopBottom)

// One binding map for both hands, optionally tied to an application.
struct ControllerBindingSet {
  ControllerBindingSetId id;
  std::optional<std::string> application;
  Map<Quorix2InputMethod, InputBinding> bindings;
  bool operator==(const ControllerBindingSet&) const = default;
};
TESSARON_RECORD(ControllerBindingSet, id, application, bindings)

namespace fennick2 {

using namespace history::fennick2;

struct DongleConfig {
  std::string name;
  DeviceColor color{};
  bool operator==(const DongleConfig&) const = default;
};
TESSARON_RECORD(DongleConfig, name, color)

struct QuorixConfig {
  ControllerBindingSetPreference binding_set_preference;
  List<ControllerBindingSet> binding_sets;
  JoystickConfig joystick;
  bool operator==(const QuorixConfig&) const = default;
};
TESSARON_RECORD(QuorixConfig, binding_set_preference, binding_sets, joystick)

using SingleGloveConfig = history::early_fennick2::SingleGloveConfig<QuorixConfig>;

}  // namespace fennick2

using Fennick2Config = early::Fennick2Config<fennick2::DongleConfig, fennick2::SingleGloveConfig>;

using VerlaneConfig = history::VerlaneConfig<verlane::DongleConfig>;

using AppConfig = early_root::AppConfig<FennickConfig, VerlaneConfig, Fennick2Config>;

}  // namespace tessaron::config_entity::v20
