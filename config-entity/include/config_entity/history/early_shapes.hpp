#pragma once
// Records of versions 16 to 20 whose shape stayed while a record inside them
// changed: each is declared once with the changing records as parameters.
#include <cstdint>
#include <string>

#include "config_entity/history/shapes.hpp"

namespace tessaron::config_entity::history::early {

// The actions of versions 17 and 18 (both gloves) and of the
// second-generation glove's module in version 19: no wrist calibration yet.
enum class ControllerAction : std::uint8_t {
  A, B, Sys, Trigger, Grip, JoystickClick, JoystickX, JoystickY, Trackpad, Screenshot,
  FingerBendSwitch, VrcGestureSwitch,
};
TESSARON_ENUM(ControllerAction, A, B, Sys, Trigger, Grip, JoystickClick, JoystickX, JoystickY,
              Trackpad, Screenshot, FingerBendSwitch, VrcGestureSwitch)

template <class InputMethod>
using ActionMap = Map<ControllerAction, v27::ActionConfig<InputMethod>>;

// The add-on module's settings on either glove; only the joystick's record
// (and so its defaults) differs between the two.
template <class JoystickConfig>
struct QuorixConfig {
  ActionMap<v27::QuorixInputMethod> actions;
  JoystickConfig joystick;
  bool operator==(const QuorixConfig&) const = default;
  TESSARON_GENERIC_RECORD(QuorixConfig, (actions, joystick), "JoystickConfig")
};

// The first-generation glove section up to version 19.
template <class DongleConfig, class SingleGloveConfig>
struct FennickConfig {
  Map<std::string, DongleConfig> dongle_configs;
  Map<std::string, SingleGloveConfig> glove_configs;
  bool operator==(const FennickConfig&) const = default;
  TESSARON_GENERIC_RECORD(FennickConfig, (dongle_configs, glove_configs), "DongleConfig",
                          "SingleGloveConfig")
};

// The second-generation glove section up to version 20.
template <class DongleConfig, class SingleGloveConfig>
struct Fennick2Config {
  Map<std::string, DongleConfig> dongle_configs;
  Map<std::string, SingleGloveConfig> glove_configs;
  bool operator==(const Fennick2Config&) const = default;
  TESSARON_GENERIC_RECORD(Fennick2Config, (dongle_configs, glove_configs), "DongleConfig",
                          "SingleGloveConfig")
};

namespace fennick {

// A first-generation glove's controller: version 16 holds two flat input
// records, versions 17 and 18 the action maps.
template <class InputBuiltin, class InputQuorix>
struct ControllerConfig {
  bool is_builtin_controller_enabled = false;
  v27::fennick::FingerInputConfig finger;
  InputBuiltin input_builtin;
  InputQuorix input_quorix;
  bool operator==(const ControllerConfig&) const = default;
  TESSARON_GENERIC_RECORD(ControllerConfig,
                          (is_builtin_controller_enabled, finger, input_builtin, input_quorix),
                          "InputBuiltin", "InputQuorix")
};

}  // namespace fennick
}  // namespace tessaron::config_entity::history::early
