// An older file that does not read as its own version fails through the
// loading entry with that version's reader error, unchanged on the way up.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "config_entity/history/fixture_file.hpp"
#include "config_entity/load_config.hpp"

namespace tessaron::config_entity {
namespace {

struct BrokenFile {
  std::uint32_t version;
  std::string body;
  std::string error;  // after "Failed to parse config: "
};

// Every root key of a version-16 body but the last, with empty sections.
constexpr std::string_view v16_without_vmcp =
    R"({"sdk_port":1,"sdk_ip":"","motion_builder_port":2,"motion_builder_ip":"","calibration_quick_mode":false,)"
    R"("fennick":[{},{}],"verlane":[{},{}],"fennick2":[{},{}],"virtual_motion_capture_port":3,)"
    R"("virtual_motion_capture_ip":"","vrm_state":["",[]],"is_controller_switch_enabled":false)";

// Wraps a controller value in the least nesting that reaches it; keys missing further out do not
// matter while the fault lies inside the value. The text before the value is 47 characters long,
// so the value starts at column 48. For example, the 5 in the input list is the 41st character of
// its controller text and is reported at column 88.
std::string v16_glove(std::string_view controller) {
  return R"({"fennick":{"glove_configs":{"L":{"controller":)" + std::string(controller) + "}}}}";
}

// Columns count from 1 and point at the character where the reader gives up. A missing key is
// found at the closing brace, and the first one in declaration order is named: `{"sdk_port":1}`
// fails at 14. An array that is too short fails at its closing bracket, one that is too long at
// the first extra element. An unknown or repeated name fails at its closing quote.
// `v16_without_vmcp` has 278 characters and no closing brace, so adding the brace gives column
// 279, and adding the 24 characters with the last key gives 302.
const BrokenFile broken_files[] = {
    {16, "", "EOF while parsing a value at line 1 column 0"},
    {16, std::string(v16_without_vmcp) + "}", "missing field `is_vmcp_enabled` at line 1 column 279"},
    {16, R"({"sdk_port":1})", "missing field `sdk_ip` at line 1 column 14"},
    // The root of version 20 in array form: the boolean stands where the MotionBuilder port is due.
    {16, R"([25795,"127.0.0.1",false])", "invalid type: boolean `false`, expected u32 at line 1 column 24"},
    {16, R"({"sdk_port":-1})", "invalid value: integer `-1`, expected u32 at line 1 column 14"},
    {16, R"({"fennick2":null})", "invalid type: null, expected struct Fennick2Config at line 1 column 16"},
    {16, R"({"verlane":[]})", "invalid length 0, expected struct VerlaneConfig with 2 elements at line 1 column 13"},
    {16, R"({"fennick2":{"glove_configs":{"G":{"calibration_result":{"pose_straight":[0,0,0,0,0,0,0,0,0,0],"pose_bend":[0,0,0,0,0,0,0,0,0,0]}}}}})",
     "missing field `pose_palm` at line 1 column 129"},
    {16, R"({"fennick2":{"glove_configs":{"G":[[[1,2,3,4,5,6,7,8,9,10,11]]]}}})",
     "trailing characters at line 1 column 59"},
    {16, v16_glove(R"({"input_builtin":{"actions":{},"joystick":{}}})"), "missing field `a_enabled` at line 1 column 92"},
    {16, v16_glove(R"({"input_quorix":[true,true,true,true,true,true,true,1,2,3,4,5,6,7,8,0.1]})"),
     "invalid length 16, expected struct InputConfig with 17 elements at line 1 column 119"},
    {16, v16_glove(R"({"input_builtin":{"joystick_center_x":1850.5}})"),
     "invalid type: floating point `1850.5`, expected i32 at line 1 column 91"},
    {16, v16_glove(R"({"input_builtin":{"input_methods":{"JoystickX":[]}}})"),
     "unknown variant `JoystickX`, expected one of `Trigger`, `Grip`, `A`, `B`, `Sys`, `JoystickClick`, `Trackpad`, "
     "`Screenshot`, `FingerBendSwitch`, `VrcGestureSwitch` at line 1 column 93"},
    {16, v16_glove(R"({"input_builtin":{"input_methods":{"A":["ButtonUpper"]}}})"),
     "unknown variant `ButtonUpper`, expected one of `IndexFinger`, `ThreeFingers`, `JoystickButton`, `JoystickX`, "
     "`JoystickY`, `ButtonDistal`, `ButtonProximal`, `ButtonBottom`, `ButtonBody`, `ThumbFinger`, "
     "`QuorixButtonUpper`, `QuorixButtonLower`, `QuorixSystemUpper`, `QuorixSystemLower`, `QuorixButtons` "
     "at line 1 column 100"},
    {16, v16_glove(R"({"input_builtin":{"input_methods":{"A":"IndexFinger"}}})"),
     "invalid type: string \"IndexFinger\", expected a sequence at line 1 column 99"},
    {16, v16_glove(R"({"input_builtin":{"input_methods":{"A":[5]}}})"), "expected value at line 1 column 88"},
    // A version-16 body under the line 17 is read as version 17.
    {17, std::string(v16_without_vmcp) + R"(,"is_vmcp_enabled":true})", "missing field `q3817` at line 1 column 302"},
    {17,
     R"({"motion_builder_port":1,"motion_builder_ip":"","calibration_quick_mode":false,"fennick":[{},{}],)"
     R"("verlane":[{},{}],"fennick2":[{},{}],"q3817":[false],"virtual_motion_capture_port":2,)"
     R"("virtual_motion_capture_ip":"","vrm_state":["",[]],"is_vmcp_enabled":true,)"
     R"("interface_prefs":["System","System"]})",
     "missing field `news` at line 1 column 294"},
    {17, R"([1,"",false,[{},{}],[{},{}],[{},{}],[false],2,"",["",[]],true,["System","System"]])",
     "invalid length 12, expected struct AppConfig with 13 elements at line 1 column 82"},
    {17, R"({"fennick":{"glove_configs":{"L":{"controller":{"input_builtin":{"actions":{"WristCalibrate":{}}}}}}}})",
     "unknown variant `WristCalibrate`, expected one of `A`, `B`, `Sys`, `Trigger`, `Grip`, `JoystickClick`, "
     "`JoystickX`, `JoystickY`, `Trackpad`, `Screenshot`, `FingerBendSwitch`, `VrcGestureSwitch` at line 1 column 92"},
    {17, R"({"fennick2":{"glove_configs":{"G":{"controller":{"quorix":{"actions":{"A":[true,["ButtonDistal"]]}}}}}}})",
     "unknown variant `ButtonDistal`, expected one of `IndexFinger`, `ThreeFingers`, `JoystickButton`, `JoystickX`, "
     "`JoystickY`, `ButtonBody`, `ThumbFinger`, `ButtonUpper`, `ButtonLower`, `SystemUpper`, `SystemLower`, "
     "`Buttons` at line 1 column 95"},
    {17, R"({"verlane":{"dongle_configs":{"V1":{"name":"x","color":"Red"}}}})",
     "missing field `is_vr_controller_switch_enabled` at line 1 column 61"},
    {17, R"({"verlane":{"sheet_configs":{"S":{"controller":[0.2,0.3]}}}})", "trailing characters at line 1 column 53"},
    {18, "{}", "missing field `motion_builder_port` at line 1 column 2"},
    {18, R"({"verlane":{"sheet_configs":{"S":{"controller":{"gesture_threshold":0.3}}}}})",
     "missing field `is_thumb_sensor_trackpad_enabled` at line 1 column 72"},
    {18, R"({"verlane":{"sheet_configs":{"S":{"controller":{"is_thumb_sensor_trackpad_enabled":true,"gesture_threshold":0.2}}}}})",
     "missing field `trackpad_press_threshold` at line 1 column 112"},
    {18, R"({"verlane":{"sheet_configs":{"S":{"controller":[true,0.5]}}}})",
     "invalid length 2, expected struct ControllerConfig with 3 elements at line 1 column 57"},
    {18, R"({"verlane":{"sheet_configs":{"S":{"controller":{"gesture_threshold":0.2,"gesture_threshold":0.2}}}}})",
     "duplicate field `gesture_threshold` at line 1 column 91"},
    {20, "{}", "missing field `motion_builder_port` at line 1 column 2"},
    {20, "[]", "invalid length 0, expected struct AppConfig with 13 elements at line 1 column 2"},
    {26, "[]", "invalid length 0, expected struct AppConfig with 14 elements at line 1 column 2"},
    {21, R"({"fennick2":{"dongle_configs":{},"glove_configs":{}}})", "missing field `shared` at line 1 column 52"},
    {21, R"({"fennick2":{"shared":{"binding_sets":[{"id":"Main","bindings_left":{"ButtonTopBottom":{}}}]}}})",
     "unknown variant `ButtonTopBottom`, expected one of `IndexFinger`, `ThreeFingers`, `ThumbFinger`, "
     "`JoystickX`, `JoystickY`, `Trigger`, `ButtonJoystick`, `ButtonBody`, `ButtonTop`, `ButtonBottom`, "
     "`ButtonSystem`, `ButtonTrackpadTop`, `ButtonTrackpadBottom` at line 1 column 86"},
    {22, R"({"fennick2":{"shared":{"binding_sets":[],"external_services":[]}}})",
     "missing field `quick_calibration` at line 1 column 64"},
    {22, R"({"fennick2":{"dongle_configs":{"G1":["n","Red","Auto"]}}})",
     "invalid length 3, expected struct DongleConfig with 4 elements at line 1 column 54"},
    {23, R"({"fennick2":{"dongle_configs":{"A1":{"hand":{"splay_gain":1,"size":"M"}}}}})",
     "missing field `splay_gain_left` at line 1 column 71"},
    {24, R"({"fennick2":{"glove_configs":{"A1_LEFT":{}}}})", "missing field `hand` at line 1 column 42"},
    {25, R"({"fennick2":{"glove_configs":{"A1_LEFT":{"hand":{"finger_sensor_offsets":{}}}}}})",
     "missing field `thumb_cmc` at line 1 column 75"},
    {26, R"({"fennick2":{"shared":[[],[],false],"dongle_configs":{},"glove_configs":{}}})",
     "missing field `v_1_7` at line 1 column 75"},
    {26, R"({"verlane":{"dongle_configs":{"V1":{"name":"x","color":"Red"}}}})",
     "missing field `vibration_force` at line 1 column 61"},
};

// Each body goes through `load_config`, not through a single version's loader, so its error has to
// travel up from the step that read it. Since the whole message is compared, a step that added its
// own words, repeated the prefix or lost the position would fail here.
TEST(OlderFileReaderErrors, ReachTheCallerAsTheFailingVersionGaveThem) {
  for (const BrokenFile& file : broken_files) {
    auto loaded = load_config(file.version, file.body);
    // Stops the test at the first body that loads, because a successful result has no error to
    // compare on the next line. The body is printed, as many entries share a version number.
    ASSERT_FALSE(loaded) << file.body;
    // A wrong message does not end the loop, so one run shows all the entries that differ.
    EXPECT_EQ(loaded.error().message, "Failed to parse config: " + file.error) << "version " << file.version;
  }
}

// A body must be the only value in its text. The extra object is itself valid JSON, so a reader
// that stopped after the first value would miss it and accept the file.
TEST(OlderFileReaderErrors, AnythingAfterTheBodyFails) {
  for (const char* name : {"v16.config", "v17.config", "v18.config", "v24.config"}) {
    const auto file = testing::read_config_file(testing::history_fixture(name));
    // The fixture body is complete and reads well by itself, as the last check in this loop
    // confirms, so the added braces are the only possible cause of the failure.
    auto loaded = load_config(file.version, file.body + "{}");
    ASSERT_FALSE(loaded) << name;
    // The comparison ends before the line number, because the position depends on the length of
    // each fixture. The text before it still tells this failure from one inside the body.
    EXPECT_TRUE(loaded.error().message.starts_with("Failed to parse config: trailing characters at line "))
        << loaded.error().message;
    // Space, tab, carriage return and line feed are the whitespace JSON allows, so a file that
    // ends in blank lines still loads. This also shows that the refusal above is about content,
    // not about length.
    EXPECT_TRUE(load_config(file.version, file.body + " \t\r\n")) << name;
  }
}

}  // namespace
}  // namespace tessaron::config_entity
