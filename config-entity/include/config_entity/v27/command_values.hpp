/*
 * Stamps out one plain named function per enumeration, each handing its JSON value to
 * read_enum_value and returning that Result unchanged. The functions hold no state and can be
 * called in any order.
 */
#pragma once
// Enumeration values of command arguments, read from the JSON value found under the argument's key.
#include <boost/json/value.hpp>

#include "config_entity/enum_value.hpp"
#include "config_entity/v27/app_config.hpp"

namespace tessaron::config_entity::v27 {

// Defined inline so that several source files can include this header without duplicate
// definitions at link time.
#define TESSARON_V27_VALUE_READER(function, Enum) \
  inline prelude::Result<Enum> function(const boost::json::value& value) { return read_enum_value<Enum>(value); }

// All these readers take the same parameter and differ only in return type, which C++ cannot
// overload on, so each needs its own name; the two ControllerAction types are told apart by
// fennick and fennick2.
TESSARON_V27_VALUE_READER(deserialize_lang_prefs_value, LangPrefs)
TESSARON_V27_VALUE_READER(deserialize_color_theme_prefs_value, ColorThemePrefs)
TESSARON_V27_VALUE_READER(deserialize_device_color_value, DeviceColor)
TESSARON_V27_VALUE_READER(deserialize_external_service_value, ExternalService)
TESSARON_V27_VALUE_READER(deserialize_controller_binding_set_id_value, ControllerBindingSetId)
TESSARON_V27_VALUE_READER(deserialize_glove_size_value, GloveSize)
TESSARON_V27_VALUE_READER(deserialize_tutorial_phase_value, TutorialPhase)
TESSARON_V27_VALUE_READER(deserialize_fennick_controller_action_value, fennick::ControllerAction)
TESSARON_V27_VALUE_READER(deserialize_fennick2_controller_action_value, fennick2::ControllerAction)
TESSARON_V27_VALUE_READER(deserialize_quorix2_input_method_value, Quorix2InputMethod)
TESSARON_V27_VALUE_READER(deserialize_builtin_controller_input_method_value, BuiltinControllerInputMethod)
TESSARON_V27_VALUE_READER(deserialize_quorix_input_method_value, QuorixInputMethod)

#undef TESSARON_V27_VALUE_READER

}  // namespace tessaron::config_entity::v27
