/*
 * Checks the JSON text written for the front end from the device state: the device list, the
 * selected device and that device's full state. The summary tests and the tracker test compare the
 * whole text, so key order, nulls and number forms are fixed. The full glove state is too long for
 * that; it is parsed to check its key order and searched for pieces of text that hold the values.
 * Absent values are written as null, not left out, and a variant becomes an object whose one key
 * names the alternative.
 */
#include "device/state/device_state_json.hpp"

#include <limits>
#include <string>
#include <vector>

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include "device/state/refresh_device_state.hpp"

namespace tessaron::device {
namespace {

namespace json = boost::json;
using shared::handheld_controller::version::ConnectionStatus;
using shared::handheld_controller::version::FirmwareVersion;

// JSON has no way to write NaN or infinity; the writer has to put null in their place.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

std::string write(const DeviceState& state) {
  std::string out;
  serialize_device_state_json(state, out);
  return out;
}

// Boost.JSON keeps members in the order they were parsed, so this gives the order in the text, not
// a sorted one.
std::vector<std::string> keys_of(const json::value& value) {
  std::vector<std::string> keys;
  for (const auto& member : value.as_object()) keys.emplace_back(member.key());
  return keys;
}

// Each hand gets the device id with its side added, such as "G_LEFT" for "G". The rest keeps its
// defaults, which the expected texts below spell out.
fennick2::Fennick2DeviceState never_connected_glove(const std::string& id) {
  fennick2::Fennick2DeviceState record;
  record.left = fennick2::reset_fennick2_hand_state(id + "_LEFT");
  record.right = fennick2::reset_fennick2_hand_state(id + "_RIGHT");
  return record;
}

TEST(DeviceStateJson, NoDeviceIsAnEmptyListAndNulls) {
  EXPECT_EQ(write(DeviceState{}), R"({"device_info":[],"selected_device":null,"selected_device_state":null})");
}

TEST(DeviceStateJson, SummaryOfADeviceWhoseHandsNeverConnected) {
  fennick2::Fennick2DeviceState record = never_connected_glove("A0B1C2");
  record.config.dongle.name = "Glove \"A\"\n\x01";
  // Not the default, which is Blue in the next test, so this shows that the colour is taken from
  // the record.
  record.config.dongle.color = DeviceColor::Cyan;
  DeviceState state;
  state.device_info.push_back({"A0B1C2", {DeviceSummary::Fennick2{family_summary(record)}}});
  state.selected_device = SelectedDevice{"A0B1C2", DeviceKind::Fennick2};
  // The part both hands share, from after the id to the brace that closes "device". Never
  // connected means null for the measured values, but 255 for the sleep time.
  const std::string hand =
      R"("connection":"NotConnected","version":null,"ping":null,"battery":null,"is_charging":false,"sleep_dur":255})";
  EXPECT_EQ(write(state),
            R"({"device_info":[{"id":"A0B1C2","summary":{"Fennick2":{"name":"Glove \"A\"\n\u0001","color":"Cyan",)"
            R"("channel":null,"has_firmware_update":false,)"
            R"("left":{"device":{"id":"A0B1C2_LEFT",)" + hand + R"(},"right":{"device":{"id":"A0B1C2_RIGHT",)" + hand +
                R"(}}}}],"selected_device":{"id":"A0B1C2","kind":"Fennick2"},"selected_device_state":null})");
}

TEST(DeviceStateJson, LinkStatesWithValuesAndNonFiniteFloats) {
  fennick2::Fennick2DeviceState record = never_connected_glove("D");
  // The values follow the field order: id, connection, version, ping, battery, charging, sleep
  // time. The empty sleep time is written as null, unlike the 255 of a reset hand.
  record.left.device = {"D_LEFT", ConnectionStatus::Connected, FirmwareVersion{1, 12}, 12.5f, 80, true, std::nullopt};
  record.right.device.connection = ConnectionStatus::ConnectionEstablishing;
  // Comes out as null, just like a ping never measured; a reader of the JSON cannot tell the two
  // apart.
  record.right.device.ping = kNaN;
  // The channel comes from the dongle's live state, while name and colour come from its
  // configuration. In the summary the three stand side by side.
  record.dongle.device.channel = 7;
  DeviceState state;
  state.device_info.push_back({"D", {DeviceSummary::Fennick2{family_summary(record)}}});
  EXPECT_EQ(write(state),
            R"({"device_info":[{"id":"D","summary":{"Fennick2":{"name":"Fennick2","color":"Blue","channel":7,)"
            R"("has_firmware_update":false,"left":{"device":{"id":"D_LEFT","connection":"Connected",)"
            R"("version":{"major":1,"minor":12},"ping":12.5,"battery":80,"is_charging":true,"sleep_dur":null}},)"
            R"("right":{"device":{"id":"D_RIGHT","connection":"ConnectionEstablishing","version":null,"ping":null,)"
            R"("battery":null,"is_charging":false,"sleep_dur":255}}}}}],"selected_device":null,)"
            R"("selected_device_state":null})");
}

TEST(DeviceStateJson, SelectedGloveInTheOrderTheFrontEndReads) {
  fennick2::Fennick2DeviceState record = never_connected_glove("G");
  // The order is w, x, y, z. The four values cover a plain number, null for NaN, a zero that keeps
  // its sign, and a small number written with an exponent.
  record.left.pose.index.mcp = {0.5f, kNaN, -0.0f, 1e-7f};
  record.left.pose.thumb.splay = kInf;
  // Written as 0.1, the shortest form for a float. Widened to double first, it would come out as
  // 0.10000000149011612.
  record.left.controller_state.trigger_button_value = 0.1f;
  // An alternative that carries a value is written as {"Name":"Games"}; plain states such as
  // "Idle" are bare strings.
  record.binding_set_id = config_entity::v27::ControllerBindingSetId{config_entity::v27::ControllerBindingSetId::Name{"Games"}};
  DeviceState state;
  state.selected_device_state = SelectedDeviceState{SelectedDeviceState::Fennick2{record}};
  const std::string text = write(state);

  const json::value document = json::parse(text);  // a NaN anywhere leaves the document valid
  const json::value& glove = document.at("selected_device_state").at("Fennick2");
  // The vectors are compared in order, so a moved key fails as surely as a missing one. A new
  // field has to be added here at its exact place.
  EXPECT_EQ(keys_of(glove), (std::vector<std::string>{"has_firmware_update", "should_downgrade_firmware", "config",
                                                      "dongle", "left", "right", "is_gesture_fixed", "binding_set_id",
                                                      "vr_tracker_pairing"}));
  EXPECT_EQ(keys_of(glove.at("config")), (std::vector<std::string>{"shared", "dongle", "left", "right"}));
  EXPECT_EQ(keys_of(glove.at("config").at("shared")),
            (std::vector<std::string>{"binding_sets", "external_services", "quick_calibration"}));
  EXPECT_EQ(keys_of(glove.at("config").at("left")),
            (std::vector<std::string>{"hand", "calibration_result", "controller", "haptics", "vrc"}));
  EXPECT_EQ(keys_of(glove.at("left")),
            (std::vector<std::string>{"device", "is_haptics_stable", "pose", "pose_vrm", "candidate_poses",
                                      "finger_sensors", "controller_state", "is_quorix_enabled", "paired_vr_tracker"}));
  // Two groups of input values lie side by side here, and their keys differ: "three_fingers" in
  // the adjustable values, "three" in the boolean ones.
  EXPECT_EQ(keys_of(glove.at("left").at("controller_state")),
            (std::vector<std::string>{"general", "gesture", "is_enabled", "is_hand_holding",
                                      "is_finger_bending_disabled", "trigger_button_value", "adjustable_input_values",
                                      "input_values_bool"}));
  EXPECT_EQ(keys_of(glove.at("left").at("controller_state").at("input_values_bool")),
            (std::vector<std::string>{"thumb", "index", "three", "trigger", "joystick", "body", "bottom", "top",
                                      "system", "trackpad_top", "trackpad_bottom"}));
  EXPECT_EQ(keys_of(glove.at("left").at("pose")),
            (std::vector<std::string>{"thumb", "index", "middle", "ring", "little"}));

  // Each piece has to occur in the text exactly as it stands. Several run across the end of one
  // object into the next, so they also fix the nesting: the dongle's state is closed before "left"
  // begins, and "thumb_cmc" follows the five fingers as a plain number beside them.
  for (const std::string piece : {
           R"("dongle":{"device":{"version":null,"ping":null,"channel":null}},"left":{"device":{"id":"G_LEFT",)",
           R"("is_gesture_fixed":false,"binding_set_id":{"Name":"Games"},"vr_tracker_pairing":"Idle"}})",
           R"("pose":{"thumb":{"splay":null,"cmc":{"w":)",
           R"("index":{"splay":0.0,"cmc":{"w":1.0,"x":0.0,"y":0.0,"z":0.0},"mcp":{"w":0.5,"x":null,"y":-0.0,"z":1e-7},)",
           R"("candidate_poses":null,"finger_sensors":{"thumb":{"proximal_little":0.0,"distal":0.0,"proximal_thumb":0.0},)"
           R"("index":{"proximal_little":0.0,"distal":0.0,"proximal_thumb":0.0},)"
           R"("middle":{"proximal_little":0.0,"distal":0.0,"proximal_thumb":0.0},)"
           R"("ring":{"proximal_little":0.0,"distal":0.0,"proximal_thumb":0.0},)"
           R"("little":{"proximal_little":0.0,"distal":0.0,"proximal_thumb":0.0},"thumb_cmc":0.0},)",
           R"("controller_state":{"general":{"button_a":"Idle","button_b":"Idle","button_sys":"Idle",)"
           R"("joystick":{"button":"Idle","x":0.0,"y":0.0},"trackpad":{"button":"Idle","force":0.0,"x":0.0,"y":0.0},)"
           R"("trigger":{"button":"Idle","value":0.0},"grip":{"button":"Idle","value":0.0,"force":0.0}},)"
           R"("gesture":"Neutral","is_enabled":true,"is_hand_holding":false,"is_finger_bending_disabled":false,)"
           R"("trigger_button_value":0.1,"adjustable_input_values":{"thumb":false,"index":false,"three_fingers":false,)"
           R"("trigger":0.0},"input_values_bool":{"thumb":false,)",
           R"("is_quorix_enabled":false,"paired_vr_tracker":null},"right":{"device":{"id":"G_RIGHT",)",
       }) {
    EXPECT_NE(text.find(piece), std::string::npos) << piece;
  }
}

TEST(DeviceStateJson, TrackerKit) {
  OrbiskTracker tracker;
  tracker.id = "T1";
  tracker.is_connected = true;
  tracker.channel = 3;
  // Position as x, y, z, then the quaternion as w, x, y, z.
  tracker.pose = {{1.0f, -2.5f, 0.25f}, {1.0f, 0.0f, 0.0f, 0.0f}};
  // The sensor's own pose, again with w first, and then its acceleration. The 1 stands in second
  // place and so has to appear under "x".
  tracker.imu = {{0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 9.8f}};
  tracker.led_pattern = 2;
  DeviceState state;
  state.device_info.push_back({"K", {DeviceSummary::Orbisk{}}});
  state.selected_device = SelectedDevice{"K", DeviceKind::Orbisk};
  // Dongles, cameras, trackers, in that order. The dongle has only its first tracker, so
  // "tracker2" has to be null; the empty camera list stays as [].
  state.selected_device_state =
      SelectedDeviceState{SelectedDeviceState::Orbisk{{{{"D1", "T1", std::nullopt}}, {}, {tracker}}}};
  // Whole floats keep their ".0" while integers such as channel and led_pattern have none. The
  // battery was never set and is null. The summary of this kind has no fields, but still appears
  // as an empty object under its name.
  EXPECT_EQ(write(state),
            R"({"device_info":[{"id":"K","summary":{"Orbisk":{}}}],"selected_device":{"id":"K","kind":"Orbisk"},)"
            R"("selected_device_state":{"Orbisk":{"dongles":[{"id":"D1","tracker1":"T1","tracker2":null}],)"
            R"("cameras":[],"trackers":[{"id":"T1","is_connected":true,"battery":null,"channel":3,)"
            R"("pose":{"position":{"x":1.0,"y":-2.5,"z":0.25},"quaternion":{"w":1.0,"x":0.0,"y":0.0,"z":0.0}},)"
            R"("imu":{"pose":{"w":0.0,"x":1.0,"y":0.0,"z":0.0},"acc":{"x":0.0,"y":0.0,"z":9.8}},"led_pattern":2}]}}})");
}

}  // namespace
}  // namespace tessaron::device
