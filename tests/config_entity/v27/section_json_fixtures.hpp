/*
 * Builds the JSON texts that the default values must produce, byte for byte and without spaces.
 * Small pieces such as the thresholds, the joystick and the binding map are constants, and the
 * functions join them into whole controllers, gloves, sheets and sections. Keys stand in the order
 * in which the writer emits them, so moving a field in a record means moving it here as well.
 */
#pragma once
// Expected JSON texts of the device sections' defaults, spelled out field by field.
#include <string>

namespace tessaron::config_entity::v27::expected_json {

// Gives an array of zeros as the writer prints floats, with a fraction: zeros(2) is [0.0,0.0] and
// zeros(0) is []. The first element has no comma before it.
inline std::string zeros(int count) {
  std::string out = "[";
  for (int i = 0; i < count; ++i) out += i == 0 ? "0.0" : ",0.0";
  return out + "]";
}

inline const std::string vrc =
    R"({"thumb2_threshold":0.5,"ring1_threshold":0.5,"ring2_threshold":0.5,"little1_threshold":0.5,)"
    R"("little2_threshold":0.5})";

inline const std::string finger =
    R"({"trigger_threshold":0.5,"trigger_weight_mcp":0.5,"grip_threshold":0.5,"grip_weight_mcp":0.4,)"
    R"("trackpad_threshold":0.5,"gesture_threshold":0.2})";

// Gives one map entry, without a comma around it. The inputs are pasted in as JSON, so they must
// bring their own quotes: "A" with the quoted ButtonDistal gives
// "A":{"is_enabled":true,"binding":["ButtonDistal"]}. An empty text gives an empty list.
inline std::string action(const char* name, const char* inputs) {
  return std::string("\"") + name + R"(":{"is_enabled":true,"binding":[)" + inputs + "]}";
}

inline const std::string fennick_joystick =
    R"({"center_x":1850,"center_y":1750,"front_x":3600,"front_y":1750,"min_x":100,"min_y":100,)"
    R"("max_x":3600,"max_y":3600,"deadzone":0.05})";

// The action names in declaration order and each one's default input on the built-in controller
// and on the add-on module; the last four have none.
struct DefaultAction {
  // The bare name, which action() puts in quotes; the two inputs below already contain theirs.
  const char* action;
  const char* builtin;
  const char* quorix;
};
inline constexpr DefaultAction default_actions[] = {
    {"A", R"("ButtonDistal")", R"("ButtonLower")"},
    {"B", R"("ButtonBottom")", R"("ButtonUpper")"},
    {"Sys", R"("ButtonProximal")", R"("SystemLower")"},
    {"Trigger", R"("IndexFinger")", R"("IndexFinger")"},
    {"Grip", R"("ThreeFingers")", R"("ThreeFingers")"},
    {"JoystickClick", R"("JoystickButton")", R"("JoystickButton")"},
    {"JoystickX", R"("JoystickX")", R"("JoystickX")"},
    {"JoystickY", R"("JoystickY")", R"("JoystickY")"},
    {"Trackpad", R"("ThumbFinger")", R"("ThumbFinger")"},
    {"Screenshot", "", ""},
    {"FingerBendSwitch", "", ""},
    {"WristCalibrate", "", ""},
    {"VrcGestureSwitch", "", ""},
};

// The member pointer picks the column, so one loop serves both maps. The opening brace is written
// with the first row and later rows get a comma, which means that the table needs at least one
// row. Rows come out in table order, which must match the order of the written map.
inline std::string action_map(const char* DefaultAction::*input) {
  std::string out;
  for (const DefaultAction& row : default_actions) out += (out.empty() ? "{" : ",") + action(row.action, row.*input);
  return out + "}";
}

inline std::string fennick_controller() {
  // Both inputs use the same joystick text. The two braces at the end close input_quorix and then
  // the controller.
  return R"({"is_builtin_controller_enabled":true,"finger":)" + finger + R"(,"input_builtin":{"actions":)" +
         action_map(&DefaultAction::builtin) + R"(,"joystick":)" + fennick_joystick +
         R"(},"input_quorix":{"actions":)" + action_map(&DefaultAction::quorix) + R"(,"joystick":)" +
         fennick_joystick + "}}";
}

inline std::string fennick_glove() {
  return R"({"hand_pose_calibration_result":{"pose_straight":)" + zeros(10) + R"(,"pose_bend":)" + zeros(10) +
         R"(},"controller":)" + fennick_controller() + R"(,"haptics":{"is_enabled":true},"vrc":)" + vrc + "}";
}

// The keys follow the declaration order of the input enum, not the alphabet.
inline const std::string binding_map =
    R"({"IndexFinger":{"is_enabled":false,"action":"Trigger"},"ThreeFingers":{"is_enabled":true,"action":"Grip"},)"
    R"("ThumbFinger":{"is_enabled":false,"action":"TrackpadCenter"},)"
    R"("JoystickX":{"is_enabled":true,"action":"JoystickX"},"JoystickY":{"is_enabled":true,"action":"JoystickY"},)"
    R"("Trigger":{"is_enabled":true,"action":"Trigger"},"ButtonJoystick":{"is_enabled":true,"action":"JoystickClick"},)"
    R"("ButtonBody":{"is_enabled":false,"action":"Sys"},"ButtonTop":{"is_enabled":true,"action":"B"},)"
    R"("ButtonBottom":{"is_enabled":true,"action":"A"},"ButtonSystem":{"is_enabled":true,"action":"Sys"},)"
    R"("ButtonTrackpadTop":{"is_enabled":true,"action":"TrackpadMax"},)"
    R"("ButtonTrackpadBottom":{"is_enabled":true,"action":"TrackpadMin"}})";

inline std::string fennick2_section() {
  // The same map stands for both hands. An unset binding_set is written as null and not left out,
  // and the variant Main, which carries no data, is written as a plain string.
  return R"({"tutorial_phase":"Basic","shared":{"binding_sets":[{"id":"Main","bindings_left":)" + binding_map +
         R"(,"bindings_right":)" + binding_map +
         R"(}],"external_services":[{"service":"VRChatOscAvatar","binding_set":null},)"
         R"({"service":"VRChat","binding_set":null},{"service":"SteamVR","binding_set":null}],)"
         R"("quick_calibration":false},"dongle_configs":{},"glove_configs":{},"v_1_7":false})";
}

inline std::string fennick2_glove() {
  // Seven arrays of 16 values each, joined without braces because the calibration_result object
  // below supplies them.
  std::string poses;
  for (const char* pose : {"pose_straight", "pose_bend", "pose_open", "pose_neko", "pose_cmc_max", "pose_max",
                           "pose_min"}) {
    poses += std::string(poses.empty() ? "" : ",") + "\"" + pose + "\":" + zeros(16);
  }
  // The finger offsets are not uniform: neko is 150.0 for ring and little and 0.0 for the others.
  // The joystick values here also differ from fennick_joystick, so that constant cannot be reused.
  return R"({"hand":{"splay_gain":1.0,"size":"M","zephra_model_kind":"Corvale","finger_sensor_offsets":)"
         R"({"thumb_cmc":0.0,"thumb":{"bend":100.0,"neko":0.0},"index":{"bend":100.0,"neko":0.0},)"
         R"("middle":{"bend":100.0,"neko":0.0},"ring":{"bend":100.0,"neko":150.0},)"
         R"("little":{"bend":100.0,"neko":150.0}},"zephra_model_idx":0},"calibration_result":{)" +
         poses + R"(},"controller":{"finger":)" + finger +
         R"(,"quorix":{"joystick":{"center_x":146,"center_y":135,"front_x":255,"front_y":120,"min_x":20,)"
         R"("min_y":12,"max_x":255,"max_y":255,"deadzone":0.1},"trigger":null}},"haptics":{"is_enabled":true},)"
         R"("vrc":)" + vrc + "}";
}

inline std::string verlane_sheet() {
  // The poses hold 10 values as in the fennick glove. The controller has its own gesture_threshold
  // and takes nothing from the finger text.
  return R"({"calibration_result":{"pose_straight":)" + zeros(10) + R"(,"pose_bend":)" + zeros(10) +
         R"(},"controller":{"is_thumb_sensor_trackpad_enabled":true,"trackpad_press_threshold":0.95,)"
         R"("gesture_threshold":0.2},"vrc":)" + vrc + R"(,"splay_amount":0.0})";
}

}  // namespace tessaron::config_entity::v27::expected_json
