// Version 20: dongle entries lose the VR controller switch, the module's
// action map gives way to one default binding set per glove, and the
// calibration gains two poses, which start at zero.
#include <array>

#include "config_entity/history/loaders.hpp"
#include "loader_scheme.hpp"

namespace tessaron::config_entity::history {
namespace to_v20 {
namespace {

using Input = v20::Quorix2InputMethod;
using Action = fennick2::ControllerAction;

// Every module input but the thumb finger, as version 20 bound them.
constexpr std::array<v27::DefaultBinding<Input, Action>, 14> default_bindings_v20{{
    {Input::IndexFinger, false, Action::Trigger},
    {Input::ThreeFingers, true, Action::Grip},
    {Input::JoystickX, true, Action::JoystickX},
    {Input::JoystickY, true, Action::JoystickY},
    {Input::Trigger, true, Action::Trigger},
    {Input::ButtonJoystick, true, Action::JoystickClick},
    {Input::ButtonBody, false, Action::Sys},
    {Input::ButtonTop, true, Action::B},
    {Input::ButtonBottom, true, Action::A},
    {Input::ButtonTopBottom, false, Action::TrackpadCenter},
    {Input::ButtonSystem, true, Action::Sys},
    {Input::ButtonTrackpadTop, true, Action::TrackpadMax},
    {Input::ButtonTrackpadBottom, true, Action::TrackpadMin},
    {Input::ButtonTrackpadTopBottom, true, Action::TrackpadCenter},
}};

// Builds a new map by value on each call, so every converted glove owns its bindings. The table
// above feeds this step only, but the row type and binding_map_from come from v27, so a change to
// either also changes what files of version 19 or older turn into.
Map<Input, InputBinding> default_binding_map_v20() { return v27::binding_map_from(default_bindings_v20); }

// The three sections share one v19 entry type but need different result types, which cannot be
// deduced, so each caller names its own. A result type must declare `name` before `color`, because
// designated initializers follow declaration order.
template <class DongleConfig>
Map<std::string, DongleConfig> drop_controller_switch(Map<std::string, v19::DongleConfig>&& dongles) {
  // The lambda sees only the value; the string keys are left to convert_entries.
  return convert_entries(std::move(dongles), [](v19::DongleConfig&& dongle) {
    return DongleConfig{.name = std::move(dongle.name), .color = dongle.color};
  });
}

// Keeps the finger settings, the joystick, the five known poses and the vrc part. The old action
// map is never read, so an input the user had remapped falls back to the table: ThreeFingers, for
// example, becomes Grip whatever it was before.
v20::fennick2::SingleGloveConfig convert_glove(v19::fennick2::SingleGloveConfig&& glove) {
  // The glove is only read and copied from below, never moved, so this reference stays valid
  // through the whole return expression.
  const auto& poses = glove.calibration_result;
  return {
      .calibration_result = {.pose_straight = poses.pose_straight,
                             .pose_bend = poses.pose_bend,
                             .pose_open = poses.pose_open,
                             .pose_neko = poses.pose_neko,
                             .pose_cmc_max = poses.pose_cmc_max,
                             .pose_max = {},
                             .pose_min = {}},
      .controller = {.finger = glove.controller.finger,
                     .quorix = {.binding_set_preference = {ControllerBindingSetPreference::Auto{}},
                                .binding_sets = {{.id = {ControllerBindingSetId::Main{}},
                                                  .application = std::nullopt,
                                                  .bindings = default_binding_map_v20()}},
                                .joystick = glove.controller.quorix.joystick}},
      .vrc = glove.vrc,
  };
}

}  // namespace
}  // namespace to_v20

// Builds the three dongle-bearing sections first, each by moving out of `old`, and only then hands
// over `old` for the rest. After that those three members of `old` are moved-from, so their
// content must come from the separate arguments.
v20::AppConfig convert_v19_to_v20(v19::AppConfig&& old) {
  using namespace to_v20;
  // The fennick and verlane sections change in their dongle entries only; their gloves and sheets
  // move across untouched.
  v20::FennickConfig fennick{
      .dongle_configs = drop_controller_switch<v27::fennick::DongleConfig>(std::move(old.fennick.dongle_configs)),
      .glove_configs = std::move(old.fennick.glove_configs)};
  v20::VerlaneConfig verlane{
      .dongle_configs = drop_controller_switch<verlane::DongleConfig>(std::move(old.verlane.dongle_configs)),
      .sheet_configs = std::move(old.verlane.sheet_configs)};
  // The one section whose gloves are rebuilt too, since only they carry the module bindings.
  v20::Fennick2Config fennick2{
      .dongle_configs = drop_controller_switch<v20::fennick2::DongleConfig>(std::move(old.fennick2.dongle_configs)),
      .glove_configs = convert_entries(std::move(old.fennick2.glove_configs), convert_glove)};
  // The early_root form fits here because the root still has the key names that convert_v20_to_v21
  // renames.
  return early_root::with_sections<v20::AppConfig>(std::move(old), std::move(fennick), std::move(verlane),
                                                   std::move(fennick2));
}

// One link of the chain: the number, the result type, the loader of the version before and the
// conversion from its result belong together and have to agree.
prelude::Result<v20::AppConfig> load_v20(std::uint32_t version, std::string_view text) {
  return load_version<v20::AppConfig>(20, version, text, load_v19, convert_v19_to_v20);
}

}  // namespace tessaron::config_entity::history
