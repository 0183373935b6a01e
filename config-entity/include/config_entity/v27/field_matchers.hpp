/*
 * Gives each listed settings record a constexpr lookup function that turns a JSON key into a
 * number, with one macro stamping them all out. Each function forwards to field_index for its
 * record type and keeps no state, so calls may come in any order. The answer follows the record's
 * own field order, so code that switches on these numbers must change together with that order.
 * For TriggerConfig, "min" gives 0, "max" gives 1, and "Max" gives 2, the skip value.
 */
#pragma once
// Key tables of the version-27 device records: a JSON key to its field's position in
// declaration order, or the record's field count for a key to skip. Keys match byte for byte.
#include <cstddef>
#include <string_view>

#include "config_entity/v27/fennick2_config.hpp"
#include "config_entity/v27/fennick_config.hpp"
#include "config_entity/v27/verlane_config.hpp"
#include "config_entity/vocabulary.hpp"

namespace tessaron::config_entity::v27 {

// Record is a single macro argument, so a type with a comma between its template arguments must
// come in through an alias, as fennick2::ControllerBindingSet does. A constexpr function is
// implicitly inline, which lets several source files include this header without duplicate
// definitions.
#define TESSARON_V27_FIELD_MATCHER(function, Record) \
  constexpr std::size_t function(std::string_view key) { return field_index<Record>(key); }

// Gloves of both generations and sheets all hold a VRChatConfig, so this one table fits all three.
// Sharing a table needs the same keys in the same order: "joystick" is 1 in fennick::QuorixConfig
// but 0 in fennick2::QuorixConfig, which therefore has its own.
TESSARON_V27_FIELD_MATCHER(match_vrchat_config_field, VRChatConfig)

TESSARON_V27_FIELD_MATCHER(match_fennick_config_field, FennickConfig)
TESSARON_V27_FIELD_MATCHER(match_fennick_dongle_config_field, fennick::DongleConfig)
TESSARON_V27_FIELD_MATCHER(match_fennick_single_glove_config_field, fennick::SingleGloveConfig)
TESSARON_V27_FIELD_MATCHER(match_calibration_result_field, fennick::CalibrationResult)
TESSARON_V27_FIELD_MATCHER(match_fennick_controller_config_field, fennick::ControllerConfig)
TESSARON_V27_FIELD_MATCHER(match_finger_input_config_field, fennick::FingerInputConfig)
// One table for BuiltinControllerConfig and fennick::QuorixConfig, which share their keys.
TESSARON_V27_FIELD_MATCHER(match_fennick_input_config_field, fennick::BuiltinControllerConfig)
TESSARON_V27_FIELD_MATCHER(match_joystick_config_field, fennick::JoystickConfig)
TESSARON_V27_FIELD_MATCHER(match_action_config_field, ActionConfig<BuiltinControllerInputMethod>)

TESSARON_V27_FIELD_MATCHER(match_verlane_config_field, VerlaneConfig)
TESSARON_V27_FIELD_MATCHER(match_verlane_dongle_config_field, verlane::DongleConfig)
TESSARON_V27_FIELD_MATCHER(match_verlane_single_sheet_config_field, SingleSheetConfig)
TESSARON_V27_FIELD_MATCHER(match_verlane_controller_config_field, verlane::ControllerConfig)

TESSARON_V27_FIELD_MATCHER(match_fennick2_config_field, Fennick2Config)
TESSARON_V27_FIELD_MATCHER(match_shared_config_field, SharedConfig)
TESSARON_V27_FIELD_MATCHER(match_controller_binding_set_field, fennick2::ControllerBindingSet)
TESSARON_V27_FIELD_MATCHER(match_input_binding_field, InputBinding<fennick2::ControllerAction>)
TESSARON_V27_FIELD_MATCHER(match_external_service_config_field, ExternalServiceConfig)
TESSARON_V27_FIELD_MATCHER(match_fennick2_dongle_config_field, fennick2::DongleConfig)
TESSARON_V27_FIELD_MATCHER(match_fennick2_single_glove_config_field, fennick2::SingleGloveConfig)
TESSARON_V27_FIELD_MATCHER(match_hand_config_field, HandConfig)
TESSARON_V27_FIELD_MATCHER(match_finger_sensor_offsets_field, FingerSensorOffsets)
TESSARON_V27_FIELD_MATCHER(match_finger_sensor_offset_field, FingerSensorOffset)
TESSARON_V27_FIELD_MATCHER(match_fennick2_calibration_result_field, fennick2::CalibrationResult)
TESSARON_V27_FIELD_MATCHER(match_fennick2_controller_config_field, fennick2::ControllerConfig)
TESSARON_V27_FIELD_MATCHER(match_fennick2_quorix_config_field, fennick2::QuorixConfig)
TESSARON_V27_FIELD_MATCHER(match_trigger_config_field, TriggerConfig)

#undef TESSARON_V27_FIELD_MATCHER

}  // namespace tessaron::config_entity::v27
