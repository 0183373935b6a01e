#include "device/shared/handheld_controller/packet_debug_form.hpp"

#include <array>
#include <string_view>
#include <vector>

#include "command/core/debug_form.hpp"

namespace tessaron::device::shared::handheld_controller {
namespace {

using command::debug_form;

// Tag order.
constexpr std::array<std::string_view, 13> kVariantNames = {
    "FingerSensor20", "FingerSensor34", "ControllerInput", "Quorix2Input", "HandGyro", "Debug", "DeviceConnection",
    "DeviceVersion",  "Ping",           "Quorix",          "SleepManager", "LedManager", "Error",
};

// "Name { a: 1, b: 2 }" from the fields' debug forms.
class Fields {
 public:
  explicit Fields(std::string_view name) : text_(name) {}
  Fields& add(std::string_view name, const std::string& form) {
    text_ += empty_ ? " { " : ", ";
    text_ += name;
    text_ += ": ";
    text_ += form;
    empty_ = false;
    return *this;
  }
  std::string done() const { return empty_ ? text_ : text_ + " }"; }

 private:
  std::string text_;
  bool empty_ = true;
};

template <std::size_t N>
std::string bytes_form(std::string_view name, const std::array<std::uint8_t, N>& bytes) {
  return std::string(name) + "(" + debug_form(std::vector<std::uint8_t>(bytes.begin(), bytes.end())) + ")";
}

std::string record_form(const RawFingerSensorValue20& v) { return bytes_form("RawFingerSensorValue20", v.bytes); }
std::string record_form(const RawFingerSensorValue34& v) { return bytes_form("RawFingerSensorValue34", v.bytes); }

std::string record_form(const RawControllerInput& v) {
  return Fields("RawControllerInput")
      .add("button0", debug_form(v.button0))
      .add("button1", debug_form(v.button1))
      .add("button2", debug_form(v.button2))
      .add("button3", debug_form(v.button3))
      .add("button4", debug_form(v.button4))
      .add("button5", debug_form(v.button5))
      .add("joystick_x", debug_form(v.joystick_x))
      .add("joystick_y", debug_form(v.joystick_y))
      .done();
}

std::string record_form(const RawQuorix2Input& v) {
  return Fields("RawQuorix2Input")
      .add("top", debug_form(v.top))
      .add("bottom", debug_form(v.bottom))
      .add("trigger_button", debug_form(v.trigger_button))
      .add("body", debug_form(v.body))
      .add("joystick", debug_form(v.joystick))
      .add("trackpad_top", debug_form(v.trackpad_top))
      .add("trackpad_bottom", debug_form(v.trackpad_bottom))
      .add("system", debug_form(v.system))
      .add("joystick_x", debug_form(v.joystick_x))
      .add("joystick_y", debug_form(v.joystick_y))
      .add("trigger", debug_form(v.trigger))
      .done();
}

std::string record_form(const RawWristPose& v) {
  return Fields("RawWristPose")
      .add("q0", debug_form(v.q0))
      .add("q1", debug_form(v.q1))
      .add("q2", debug_form(v.q2))
      .add("q3", debug_form(v.q3))
      .done();
}

std::string record_form(const PingDataFragment& v) {
  return Fields("PingDataFragment")
      .add("id", debug_form(v.id))
      .add("slave_to_master_dur", debug_form(std::uint32_t{v.slave_to_master_dur}))
      .done();
}

std::string record_form(const DeviceConnection& v) {
  return Fields("DeviceConnection")
      .add("is_left_connected", debug_form(v.is_left_connected))
      .add("left_battery", debug_form(v.left_battery))
      .add("is_left_charging", debug_form(v.is_left_charging))
      .add("is_right_connected", debug_form(v.is_right_connected))
      .add("right_battery", debug_form(v.right_battery))
      .add("is_right_charging", debug_form(v.is_right_charging))
      .add("channel", debug_form(v.channel))
      .done();
}

std::string record_form(const DeviceVersionSet& v) {
  return Fields("DeviceVersionSet")
      .add("master", debug_form(v.master))
      .add("left", debug_form(v.left))
      .add("right", debug_form(v.right))
      .done();
}

std::string record_form(const QuorixState& v) {
  return Fields("QuorixState").add("is_left", debug_form(v.is_left)).add("is_enabled", debug_form(v.is_enabled)).done();
}

std::string record_form(const SleepManagerState& v) {
  return Fields("SleepManagerState").add("is_left", debug_form(v.is_left)).add("sleep_dur", debug_form(v.sleep_dur)).done();
}

std::string record_form(const LedManagerState& v) {
  return Fields("LedManagerState")
      .add("is_left", debug_form(v.is_left))
      .add("r", debug_form(v.r))
      .add("g", debug_form(v.g))
      .add("b", debug_form(v.b))
      .done();
}

}  // namespace

std::string debug_form(const HandheldControllerPacket& packet) {
  const std::string_view name = kVariantNames[packet.index()];
  return std::visit(
      [&](const auto& p) -> std::string {
        using P = std::decay_t<decltype(p)>;
        if constexpr (std::is_same_v<P, packet::Debug> || std::is_same_v<P, packet::Error>) {
          return Fields(name).add("message", debug_form(p.message)).done();
        } else if constexpr (std::is_same_v<P, packet::Ping>) {
          return Fields(name).add("is_left", debug_form(p.is_left)).add("data", record_form(p.data)).done();
        } else if constexpr (requires { p.value; }) {
          return Fields(name).add("is_left", debug_form(p.is_left)).add("value", record_form(p.value)).done();
        } else {
          return std::string(name) + "(" + record_form(p) + ")";
        }
      },
      packet);
}

}  // namespace tessaron::device::shared::handheld_controller
