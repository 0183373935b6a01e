/*
 * Supplies default bindings, the main binding set built from them, and the default service list
 * and shared config. One constant table feeds default_binding_map, which is called once for each
 * hand, so both hands start out equal but own separate maps.
 */
#include "config_entity/v27/fennick2_bindings.hpp"

#include <array>
#include <utility>

namespace tessaron::config_entity::v27 {
namespace {

using Action = fennick2::ControllerAction;
using Input = Quorix2InputMethod;

struct DefaultBinding {
  Input input;
  bool is_enabled;
  Action action;
};

// An action may appear in two rows, such as Trigger, which is off for IndexFinger and on for
// Input::Trigger. An input should have one row only, since emplace keeps the first. The size must
// equal the number of rows: a larger one would add zero-initialized rows to the map.
constexpr std::array<DefaultBinding, 13> default_bindings{{
    {Input::IndexFinger, false, Action::Trigger},
    {Input::ThreeFingers, true, Action::Grip},
    {Input::ThumbFinger, false, Action::TrackpadCenter},
    {Input::JoystickX, true, Action::JoystickX},
    {Input::JoystickY, true, Action::JoystickY},
    {Input::Trigger, true, Action::Trigger},
    {Input::ButtonJoystick, true, Action::JoystickClick},
    {Input::ButtonBody, false, Action::Sys},
    {Input::ButtonTop, true, Action::B},
    {Input::ButtonBottom, true, Action::A},
    {Input::ButtonSystem, true, Action::Sys},
    {Input::ButtonTrackpadTop, true, Action::TrackpadMax},
    {Input::ButtonTrackpadBottom, true, Action::TrackpadMin},
}};

}  // namespace

BindingMap<Input, Action> default_binding_map() {
  BindingMap<Input, Action> map;
  for (const DefaultBinding& row : default_bindings) {
    map.emplace(row.input, InputBinding<Action>{.is_enabled = row.is_enabled, .action = row.action});
  }
  return map;
}

fennick2::ControllerBindingSet default_main_binding_set() {
  return {.id = {ControllerBindingSetId::Main{}},
          .bindings_left = default_binding_map(),
          .bindings_right = default_binding_map()};
}

// The services start without a binding set of their own.
List<ExternalServiceConfig> default_external_services() {
  return {
      {.service = {ExternalService::VRChatOscAvatar{}}, .binding_set = std::nullopt},
      {.service = {ExternalService::VRChat{}}, .binding_set = std::nullopt},
      {.service = {ExternalService::SteamVR{}}, .binding_set = std::nullopt},
  };
}

SharedConfig default_shared_config() { return {}; }

}  // namespace tessaron::config_entity::v27
