#pragma once
// Enumerations that the device families' settings share: actions, input
// methods, binding-set identifiers and external services.
#include <cstdint>
#include <string>
#include <variant>

#include "config_entity/vocabulary.hpp"

namespace tessaron::config_entity::v27 {
namespace fennick {

enum class ControllerAction : std::uint8_t {
  A, B, Sys, Trigger, Grip, JoystickClick, JoystickX, JoystickY, Trackpad, Screenshot,
  FingerBendSwitch, WristCalibrate, VrcGestureSwitch,
};
TESSARON_ENUM(ControllerAction, A, B, Sys, Trigger, Grip, JoystickClick, JoystickX, JoystickY,
              Trackpad, Screenshot, FingerBendSwitch, WristCalibrate, VrcGestureSwitch)

}  // namespace fennick

// Inputs of the first-generation glove's built-in controller.
enum class BuiltinControllerInputMethod : std::uint8_t {
  IndexFinger, ThreeFingers, JoystickButton, JoystickX, JoystickY, ButtonDistal, ButtonProximal,
  ButtonBottom, ButtonBody, ThumbFinger,
};
TESSARON_ENUM(BuiltinControllerInputMethod, IndexFinger, ThreeFingers, JoystickButton, JoystickX,
              JoystickY, ButtonDistal, ButtonProximal, ButtonBottom, ButtonBody, ThumbFinger)

// Inputs of the first-generation glove with the Quorix add-on module.
enum class QuorixInputMethod : std::uint8_t {
  IndexFinger, ThreeFingers, JoystickButton, JoystickX, JoystickY, ButtonBody, ThumbFinger,
  ButtonUpper, ButtonLower, SystemUpper, SystemLower, Buttons,
};
TESSARON_ENUM(QuorixInputMethod, IndexFinger, ThreeFingers, JoystickButton, JoystickX, JoystickY,
              ButtonBody, ThumbFinger, ButtonUpper, ButtonLower, SystemUpper, SystemLower, Buttons)

namespace fennick2 {

enum class ControllerAction : std::uint8_t {
  A, B, Sys, Trigger, Grip, JoystickClick, JoystickX, JoystickY, TrackpadCenter, TrackpadMax,
  TrackpadMin, Screenshot, FingerBendSwitch, WristCalibrate, VrcGestureSwitch,
};
TESSARON_ENUM(ControllerAction, A, B, Sys, Trigger, Grip, JoystickClick, JoystickX, JoystickY,
              TrackpadCenter, TrackpadMax, TrackpadMin, Screenshot, FingerBendSwitch,
              WristCalibrate, VrcGestureSwitch)

}  // namespace fennick2

// Inputs of a second-generation glove's hand: finger-driven inputs and the module's controls.
enum class Quorix2InputMethod : std::uint8_t {
  IndexFinger, ThreeFingers, ThumbFinger, JoystickX, JoystickY, Trigger, ButtonJoystick,
  ButtonBody, ButtonTop, ButtonBottom, ButtonSystem, ButtonTrackpadTop, ButtonTrackpadBottom,
};
TESSARON_ENUM(Quorix2InputMethod, IndexFinger, ThreeFingers, ThumbFinger, JoystickX, JoystickY,
              Trigger, ButtonJoystick, ButtonBody, ButtonTop, ButtonBottom, ButtonSystem,
              ButtonTrackpadTop, ButtonTrackpadBottom)

// The set every configuration starts with, or a set the user named.
struct ControllerBindingSetId {
  struct Main {
    bool operator==(const Main&) const = default;
  };
  struct Name {
    std::string value;
    bool operator==(const Name&) const = default;
  };
  std::variant<Main, Name> value;
  bool operator==(const ControllerBindingSetId&) const = default;
};
TESSARON_TAGGED_ENUM(ControllerBindingSetId, "Main", "Name");

// How a dongle's gloves choose their binding set: through the external services, or always one set.
struct ControllerBindingSetPreference {
  struct Auto {
    bool operator==(const Auto&) const = default;
  };
  struct Exact {
    ControllerBindingSetId value;
    bool operator==(const Exact&) const = default;
  };
  std::variant<Auto, Exact> value;
  bool operator==(const ControllerBindingSetPreference&) const = default;
};
TESSARON_TAGGED_ENUM(ControllerBindingSetPreference, "Auto", "Exact");

// Outside software whose activity can pick a binding set.
struct ExternalService {
  struct SteamVR {
    bool operator==(const SteamVR&) const = default;
  };
  struct VRChat {
    bool operator==(const VRChat&) const = default;
  };
  struct VRChatOscAvatar {
    bool operator==(const VRChatOscAvatar&) const = default;
  };
  struct Process {
    std::string value;  // the process name
    bool operator==(const Process&) const = default;
  };
  std::variant<SteamVR, VRChat, VRChatOscAvatar, Process> value;
  bool operator==(const ExternalService&) const = default;
};
TESSARON_TAGGED_ENUM(ExternalService, "SteamVR", "VRChat", "VRChatOscAvatar", "Process");

}  // namespace tessaron::config_entity::v27
