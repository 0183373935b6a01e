#pragma once
// Configuration schema version 20: the last one with per-glove binding sets
// and the old top-level key names.
#include <cstdint>
#include <optional>
#include <string>

#include "config_entity/history/early_fennick2.hpp"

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

struct Fennick2Config {
  Map<std::string, fennick2::DongleConfig> dongle_configs;
  Map<std::string, fennick2::SingleGloveConfig> glove_configs;
  bool operator==(const Fennick2Config&) const = default;
};
TESSARON_RECORD(Fennick2Config, dongle_configs, glove_configs)

using VerlaneConfig = history::VerlaneConfig<verlane::DongleConfig>;

struct AppConfig {
  std::uint32_t motion_builder_port = 0;
  std::string motion_builder_ip;
  bool calibration_quick_mode = false;
  FennickConfig fennick;
  VerlaneConfig verlane;
  Fennick2Config fennick2;
  OrbiskConfig q3817;
  std::uint32_t virtual_motion_capture_port = 0;
  std::string virtual_motion_capture_ip;
  VrmState vrm_state;
  bool is_vmcp_enabled = false;
  InterfacePrefs interface_prefs;
  NewsConfig news;
  bool operator==(const AppConfig&) const = default;
};
TESSARON_RECORD(AppConfig, motion_builder_port, motion_builder_ip, calibration_quick_mode, fennick,
                verlane, fennick2, q3817, virtual_motion_capture_port, virtual_motion_capture_ip,
                vrm_state, is_vmcp_enabled, interface_prefs, news)

}  // namespace tessaron::config_entity::v20
