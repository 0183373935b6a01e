#pragma once
// Name tables of the version-27 enumerations: exact names to variants, else the
// unknown-variant error listing every name in declaration order. For an enumeration whose
// variants carry content the answer is the variant's position.
#include <cstddef>
#include <string_view>

#include "config_entity/v27/app_config.hpp"
#include "config_entity/variant_match.hpp"

namespace tessaron::config_entity::v27 {

#define TESSARON_V27_VARIANT_MATCHER(function, Enum) \
  inline auto function(std::string_view name) { return match_variant<Enum>(name); }

TESSARON_V27_VARIANT_MATCHER(match_lang_prefs_variant, LangPrefs)
TESSARON_V27_VARIANT_MATCHER(match_color_theme_prefs_variant, ColorThemePrefs)
TESSARON_V27_VARIANT_MATCHER(match_device_color_variant, DeviceColor)
TESSARON_V27_VARIANT_MATCHER(match_tutorial_phase_variant, TutorialPhase)
TESSARON_V27_VARIANT_MATCHER(match_glove_size_variant, GloveSize)
TESSARON_V27_VARIANT_MATCHER(match_zephra_model_kind_variant, ZephraModelKind)
TESSARON_V27_VARIANT_MATCHER(match_fennick_controller_action_variant, fennick::ControllerAction)
TESSARON_V27_VARIANT_MATCHER(match_fennick2_controller_action_variant, fennick2::ControllerAction)
TESSARON_V27_VARIANT_MATCHER(match_builtin_controller_input_method_variant, BuiltinControllerInputMethod)
TESSARON_V27_VARIANT_MATCHER(match_quorix_input_method_variant, QuorixInputMethod)
TESSARON_V27_VARIANT_MATCHER(match_quorix2_input_method_variant, Quorix2InputMethod)
TESSARON_V27_VARIANT_MATCHER(match_controller_binding_set_id_variant, ControllerBindingSetId)
TESSARON_V27_VARIANT_MATCHER(match_controller_binding_set_preference_variant, ControllerBindingSetPreference)
TESSARON_V27_VARIANT_MATCHER(match_external_service_variant, ExternalService)

#undef TESSARON_V27_VARIANT_MATCHER

}  // namespace tessaron::config_entity::v27
