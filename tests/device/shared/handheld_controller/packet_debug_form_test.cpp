/*
 * Fixes the text that debug_form gives for a packet. The table compares whole strings, one packet
 * per row, and the thirty-four byte sensor value is checked apart by its start, its end and its
 * number of commas. Anything that matches on this text depends on the names, spacing and number
 * format shown here.
 */
#include "device/shared/handheld_controller/packet_debug_form.hpp"

#include <gtest/gtest.h>

namespace tessaron::device::shared::handheld_controller {
namespace {

TEST(PacketDebugForm, VariantNameThenFieldsByName) {
  RawFingerSensorValue20 sensor;
  // Distinct bytes 0 to 19 make a swapped or skipped byte visible.
  for (std::size_t i = 0; i < sensor.bytes.size(); ++i) sensor.bytes[i] = static_cast<std::uint8_t>(i);
  struct Row { HandheldControllerPacket packet; std::string form; };
  // Packets with fields of their own print them in braces after the variant name. A variant that
  // holds a shared record prints both names, as in "Quorix(QuorixState { ... })". An optional
  // battery prints as Some(100) or None, versions as major.minor, whole floats with ".0", and
  // quotes inside a message are escaped.
  const Row rows[] = {
      {packet::FingerSensor20{true, sensor},
       "FingerSensor20 { is_left: true, value: RawFingerSensorValue20([0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, "
       "14, 15, 16, 17, 18, 19]) }"},
      {packet::ControllerInput{false, {true, false, false, false, false, true, -65535, 32768}},
       "ControllerInput { is_left: false, value: RawControllerInput { button0: true, button1: false, button2: false, "
       "button3: false, button4: false, button5: true, joystick_x: -65535, joystick_y: 32768 } }"},
      {packet::Quorix2Input{true, {true, false, true, false, true, false, true, false, 128, 64, 200}},
       "Quorix2Input { is_left: true, value: RawQuorix2Input { top: true, bottom: false, trigger_button: true, "
       "body: false, joystick: true, trackpad_top: false, trackpad_bottom: true, system: false, joystick_x: 128, "
       "joystick_y: 64, trigger: 200 } }"},
      {packet::HandGyro{true, {1.0f, 0.0f, -0.999969f, 0.5f}},
       "HandGyro { is_left: true, value: RawWristPose { q0: 1.0, q1: 0.0, q2: -0.999969, q3: 0.5 } }"},
      {packet::Debug{"Log from dongle: \"CRC\" (3)"}, R"x(Debug { message: "Log from dongle: \"CRC\" (3)" })x"},
      {DeviceConnection{true, 100, false, false, std::nullopt, true, 7},
       "DeviceConnection(DeviceConnection { is_left_connected: true, left_battery: Some(100), is_left_charging: false, "
       "is_right_connected: false, right_battery: None, is_right_charging: true, channel: 7 })"},
      {DeviceVersionSet{{1, 0}, {2, 12}, {0, 7}},
       "DeviceVersion(DeviceVersionSet { master: 1.0, left: 2.12, right: 0.7 })"},
      {packet::Ping{false, {254, 65535}},
       "Ping { is_left: false, data: PingDataFragment { id: 254, slave_to_master_dur: 65535 } }"},
      {QuorixState{true, false}, "Quorix(QuorixState { is_left: true, is_enabled: false })"},
      {SleepManagerState{false, 60}, "SleepManager(SleepManagerState { is_left: false, sleep_dur: 60 })"},
      {LedManagerState{true, 255, 0, 128}, "LedManager(LedManagerState { is_left: true, r: 255, g: 0, b: 128 })"},
      {packet::Error{"[]"}, R"(Error { message: "[]" })"},
  };
  for (const auto& row : rows) EXPECT_EQ(debug_form(row.packet), row.form);

  RawFingerSensorValue34 wide;
  wide.bytes.fill(9);
  // The value is wrapped in the packet variant explicitly, since debug_form is given a whole
  // packet.
  const std::string form = debug_form(HandheldControllerPacket{packet::FingerSensor34{false, wide}});
  // Together the start, the end and the comma count pin the length without writing out all
  // thirty-four nines.
  EXPECT_TRUE(form.starts_with("FingerSensor34 { is_left: false, value: RawFingerSensorValue34([9, 9, ")) << form;
  EXPECT_TRUE(form.ends_with(", 9]) }")) << form;
  EXPECT_EQ(std::count(form.begin(), form.end(), ','), 34);  // 33 between the bytes, one after is_left
}

}  // namespace
}  // namespace tessaron::device::shared::handheld_controller
