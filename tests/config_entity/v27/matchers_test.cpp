/*
 * Checks the functions that turn JSON keys and variant names into positions or enum values. A
 * field matcher does not fail: it returns the field's position in its record, or the number of
 * fields when the key is unknown, so that a caller can skip the value. A variant matcher returns a
 * result that holds either the match or an error whose message lists the accepted names. Both
 * compare names exactly, with no trimming and no folding of case.
 */
#include <gtest/gtest.h>

#include "config_entity/v27/field_matchers.hpp"
#include "config_entity/v27/variant_matchers.hpp"

namespace tessaron::config_entity::v27 {
namespace {

// Pairs a matcher with one key and the position it must return. The matchers share one signature,
// so a plain function pointer can hold any of those in the table.
struct FieldCase {
  std::size_t (*matcher)(std::string_view);
  std::string_view key;
  std::size_t expected;
};

TEST(FieldMatchers, KeysMatchByteForByteInDeclarationOrder) {
  // A joystick record has nine fields, so deadzone, the last one, is 8, and the unknown Deadzone
  // gives 9. In the same way a trailing space turns gesture_threshold from 5 into 6, the field
  // count of its record, and an empty key gives 2 for the two trigger fields. Adding a field to a
  // record shifts its unknown value too. The dongle key is matched as is_indivisual, and the other
  // spelling counts as unknown.
  const FieldCase cases[] = {
      {match_joystick_config_field, "center_x", 0},
      {match_joystick_config_field, "deadzone", 8},
      {match_joystick_config_field, "Deadzone", 9},
      {match_finger_input_config_field, "trigger_threshold", 0},
      {match_finger_input_config_field, "gesture_threshold", 5},
      {match_finger_input_config_field, "gesture_threshold ", 6},
      {match_vrchat_config_field, "little2_threshold", 4},
      {match_fennick_single_glove_config_field, "haptics", 2},
      {match_fennick_input_config_field, "joystick", 1},
      {match_action_config_field, "binding", 1},
      {match_verlane_dongle_config_field, "is_indivisual_calibration_enabled", 4},
      {match_verlane_dongle_config_field, "is_individual_calibration_enabled", 5},
      {match_verlane_single_sheet_config_field, "splay_amount", 3},
      {match_fennick2_config_field, "v_1_7", 4},
      {match_shared_config_field, "quick_calibration", 2},
      {match_controller_binding_set_field, "bindings_right", 2},
      {match_input_binding_field, "action", 1},
      {match_input_binding_field, "actions", 2},
      {match_external_service_config_field, "binding_set", 1},
      {match_fennick2_dongle_config_field, "binding_set_preference", 2},
      {match_hand_config_field, "zephra_model_idx", 4},
      {match_finger_sensor_offsets_field, "little", 5},
      {match_finger_sensor_offset_field, "neko", 1},
      {match_fennick2_calibration_result_field, "pose_min", 6},
      {match_fennick2_controller_config_field, "quorix", 1},
      {match_fennick2_quorix_config_field, "trigger", 1},
      {match_trigger_config_field, "max", 1},
      {match_trigger_config_field, "", 2},
  };
  for (const FieldCase& c : cases) {
    EXPECT_EQ(c.matcher(c.key), c.expected) << c.key;
  }
}

TEST(VariantMatchers, ExactNamesMatch) {
  EXPECT_EQ(match_builtin_controller_input_method_variant("ThumbFinger").value(),
            BuiltinControllerInputMethod::ThumbFinger);
  EXPECT_EQ(match_quorix_input_method_variant("ButtonUpper").value(), QuorixInputMethod::ButtonUpper);
  EXPECT_EQ(match_fennick2_controller_action_variant("VrcGestureSwitch").value(),
            fennick2::ControllerAction::VrcGestureSwitch);
  EXPECT_EQ(match_quorix2_input_method_variant("Trigger").value(), Quorix2InputMethod::Trigger);
  EXPECT_EQ(match_fennick_controller_action_variant("Trackpad").value(), fennick::ControllerAction::Trackpad);
  EXPECT_EQ(match_device_color_variant("White").value(), DeviceColor::White);
  EXPECT_EQ(match_zephra_model_kind_variant("Dunmere").value(), ZephraModelKind::Dunmere);
  // Enums whose variants can carry data have no plain enum value to return, so their matchers give
  // the variant's position instead: Main is 0 and Name is 1. The same holds for the service and
  // the preference below.
  EXPECT_EQ(match_controller_binding_set_id_variant("Name").value(), 1u);
  EXPECT_EQ(match_external_service_variant("Process").value(), 3u);
  EXPECT_EQ(match_controller_binding_set_preference_variant("Auto").value(), 0u);
}

TEST(VariantMatchers, OtherNamesFailListingEveryName) {
  // Several of the names tried are valid in a sibling enum, which shows that the lists are not
  // mixed: ButtonUpper belongs to the quorix inputs but not to the built-in ones, and Trackpad to
  // the fennick actions but not to those of fennick2. With two variants the message reads
  // "expected `Main` or `Name`", and with three or more it reads "expected one of" and a comma
  // list. The rejected text is quoted unchanged, including the leading space in ` EnUS`. The names
  // are listed in declaration order, so reordering an enum changes these messages.
  const std::pair<prelude::Error, std::string_view> cases[] = {
      {match_builtin_controller_input_method_variant("ButtonUpper").error(),
       "unknown variant `ButtonUpper`, expected one of `IndexFinger`, `ThreeFingers`, `JoystickButton`, "
       "`JoystickX`, `JoystickY`, `ButtonDistal`, `ButtonProximal`, `ButtonBottom`, `ButtonBody`, "
       "`ThumbFinger`"},
      {match_fennick_controller_action_variant("a").error(),
       "unknown variant `a`, expected one of `A`, `B`, `Sys`, `Trigger`, `Grip`, `JoystickClick`, "
       "`JoystickX`, `JoystickY`, `Trackpad`, `Screenshot`, `FingerBendSwitch`, `WristCalibrate`, "
       "`VrcGestureSwitch`"},
      {match_fennick2_controller_action_variant("Trackpad").error(),
       "unknown variant `Trackpad`, expected one of `A`, `B`, `Sys`, `Trigger`, `Grip`, `JoystickClick`, "
       "`JoystickX`, `JoystickY`, `TrackpadCenter`, `TrackpadMax`, `TrackpadMin`, `Screenshot`, "
       "`FingerBendSwitch`, `WristCalibrate`, `VrcGestureSwitch`"},
      {match_quorix2_input_method_variant("Grip").error(),
       "unknown variant `Grip`, expected one of `IndexFinger`, `ThreeFingers`, `ThumbFinger`, `JoystickX`, "
       "`JoystickY`, `Trigger`, `ButtonJoystick`, `ButtonBody`, `ButtonTop`, `ButtonBottom`, `ButtonSystem`, "
       "`ButtonTrackpadTop`, `ButtonTrackpadBottom`"},
      {match_quorix_input_method_variant("ButtonDistal").error(),
       "unknown variant `ButtonDistal`, expected one of `IndexFinger`, `ThreeFingers`, `JoystickButton`, "
       "`JoystickX`, `JoystickY`, `ButtonBody`, `ThumbFinger`, `ButtonUpper`, `ButtonLower`, `SystemUpper`, "
       "`SystemLower`, `Buttons`"},
      {match_controller_binding_set_id_variant("Other").error(), "unknown variant `Other`, expected `Main` or `Name`"},
      {match_tutorial_phase_variant("Intro").error(), "unknown variant `Intro`, expected `Basic` or `VR`"},
      {match_glove_size_variant("XL").error(), "unknown variant `XL`, expected one of `S`, `M`, `L`"},
      {match_external_service_variant("steamvr").error(),
       "unknown variant `steamvr`, expected one of `SteamVR`, `VRChat`, `VRChatOscAvatar`, `Process`"},
      {match_lang_prefs_variant(" EnUS").error(), "unknown variant ` EnUS`, expected one of `System`, `EnUS`, `JaJP`"},
  };
  for (const auto& [error, expected] : cases) EXPECT_EQ(error.message, expected);
}

}  // namespace
}  // namespace tessaron::config_entity::v27
