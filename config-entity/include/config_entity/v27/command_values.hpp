#pragma once
// Enumeration values of command arguments, read from the JSON value found under the argument's key.
#include <boost/json/value.hpp>

#include "config_entity/enum_value.hpp"
#include "config_entity/v27/app_config.hpp"

namespace tessaron::config_entity::v27 {

inline prelude::Result<LangPrefs> deserialize_lang_prefs_value(const boost::json::value& v) {
  return read_enum_value<LangPrefs>(v);
}
inline prelude::Result<ColorThemePrefs> deserialize_color_theme_prefs_value(const boost::json::value& v) {
  return read_enum_value<ColorThemePrefs>(v);
}
inline prelude::Result<DeviceColor> deserialize_device_color_value(const boost::json::value& v) {
  return read_enum_value<DeviceColor>(v);
}
inline prelude::Result<ExternalService> deserialize_external_service_value(const boost::json::value& v) {
  return read_enum_value<ExternalService>(v);
}
inline prelude::Result<ControllerBindingSetId> deserialize_controller_binding_set_id_value(
    const boost::json::value& v) {
  return read_enum_value<ControllerBindingSetId>(v);
}
inline prelude::Result<GloveSize> deserialize_glove_size_value(const boost::json::value& v) {
  return read_enum_value<GloveSize>(v);
}
inline prelude::Result<TutorialPhase> deserialize_tutorial_phase_value(const boost::json::value& v) {
  return read_enum_value<TutorialPhase>(v);
}
inline prelude::Result<fennick::ControllerAction> deserialize_fennick_controller_action_value(
    const boost::json::value& v) {
  return read_enum_value<fennick::ControllerAction>(v);
}
inline prelude::Result<fennick2::ControllerAction> deserialize_fennick2_controller_action_value(
    const boost::json::value& v) {
  return read_enum_value<fennick2::ControllerAction>(v);
}
inline prelude::Result<Quorix2InputMethod> deserialize_quorix2_input_method_value(
    const boost::json::value& v) {
  return read_enum_value<Quorix2InputMethod>(v);
}
inline prelude::Result<BuiltinControllerInputMethod> deserialize_builtin_controller_input_method_value(
    const boost::json::value& v) {
  return read_enum_value<BuiltinControllerInputMethod>(v);
}
inline prelude::Result<QuorixInputMethod> deserialize_quorix_input_method_value(
    const boost::json::value& v) {
  return read_enum_value<QuorixInputMethod>(v);
}

}  // namespace tessaron::config_entity::v27
