#pragma once
// Name tables of the version-27 enumerations: exact names to variants, else the
// unknown-variant error listing every name in declaration order.
#include <cstddef>
#include <string_view>

#include "config_entity/v27/app_config.hpp"
#include "config_entity/variant_match.hpp"

namespace tessaron::config_entity::v27 {

using VariantPosition = prelude::Result<std::size_t>;

inline prelude::Result<LangPrefs> match_lang_prefs_variant(std::string_view name) {
  return match_variant<LangPrefs>(name);
}
inline prelude::Result<ColorThemePrefs> match_color_theme_prefs_variant(std::string_view name) {
  return match_variant<ColorThemePrefs>(name);
}
inline prelude::Result<DeviceColor> match_device_color_variant(std::string_view name) {
  return match_variant<DeviceColor>(name);
}
inline prelude::Result<TutorialPhase> match_tutorial_phase_variant(std::string_view name) {
  return match_variant<TutorialPhase>(name);
}
inline prelude::Result<GloveSize> match_glove_size_variant(std::string_view name) {
  return match_variant<GloveSize>(name);
}
inline prelude::Result<ZephraModelKind> match_zephra_model_kind_variant(std::string_view name) {
  return match_variant<ZephraModelKind>(name);
}
inline prelude::Result<fennick::ControllerAction> match_fennick_controller_action_variant(
    std::string_view name) {
  return match_variant<fennick::ControllerAction>(name);
}
inline prelude::Result<fennick2::ControllerAction> match_fennick2_controller_action_variant(
    std::string_view name) {
  return match_variant<fennick2::ControllerAction>(name);
}
inline prelude::Result<BuiltinControllerInputMethod> match_builtin_controller_input_method_variant(
    std::string_view name) {
  return match_variant<BuiltinControllerInputMethod>(name);
}
inline prelude::Result<QuorixInputMethod> match_quorix_input_method_variant(std::string_view name) {
  return match_variant<QuorixInputMethod>(name);
}
inline prelude::Result<Quorix2InputMethod> match_quorix2_input_method_variant(std::string_view name) {
  return match_variant<Quorix2InputMethod>(name);
}
inline VariantPosition match_controller_binding_set_id_variant(std::string_view name) {
  return match_variant<ControllerBindingSetId>(name);
}
inline VariantPosition match_controller_binding_set_preference_variant(std::string_view name) {
  return match_variant<ControllerBindingSetPreference>(name);
}
inline VariantPosition match_external_service_variant(std::string_view name) {
  return match_variant<ExternalService>(name);
}

}  // namespace tessaron::config_entity::v27
