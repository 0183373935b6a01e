/*
 * Turns a packet into one line of text by walking its described members at compile time.
 * debug_form takes the shown name from the packet's variant index, and fields_form then prints
 * each member through form. form calls fields_form again for a nested record, so the two recurse
 * until they reach plain values, which go to a debug_form overload chosen by type.
 */
#include "device/shared/handheld_controller/packet_debug_form.hpp"

#include <array>
#include <string_view>
#include <type_traits>
#include <vector>

#include <boost/describe/class.hpp>
#include <boost/describe/members.hpp>
#include <boost/mp11/algorithm.hpp>

#include "prelude/debug_form.hpp"

// The records' fields in declaration order, with the name each record is shown under.
#define TESSARON_DEBUG_RECORD(T, ...)      \
  BOOST_DESCRIBE_STRUCT(T, (), (__VA_ARGS__)) \
  [[maybe_unused]] constexpr std::string_view record_name(const T*) { return #T; }

namespace tessaron::device::shared::handheld_controller {

// Boost.Describe and record_name are both found through argument-dependent lookup, so a record has
// to be described in the namespace that declares it. A member left out of the list does not appear
// in the text.
TESSARON_DEBUG_RECORD(RawControllerInput, button0, button1, button2, button3, button4, button5, joystick_x, joystick_y)
TESSARON_DEBUG_RECORD(RawQuorix2Input, top, bottom, trigger_button, body, joystick, trackpad_top, trackpad_bottom,
                      system, joystick_x, joystick_y, trigger)
TESSARON_DEBUG_RECORD(RawWristPose, q0, q1, q2, q3)
TESSARON_DEBUG_RECORD(DeviceConnection, is_left_connected, left_battery, is_left_charging, is_right_connected,
                      right_battery, is_right_charging, channel)
TESSARON_DEBUG_RECORD(PingDataFragment, id, slave_to_master_dur)
TESSARON_DEBUG_RECORD(QuorixState, is_left, is_enabled)
TESSARON_DEBUG_RECORD(SleepManagerState, is_left, sleep_dur)
TESSARON_DEBUG_RECORD(LedManagerState, is_left, r, g, b)

namespace packet {
TESSARON_DEBUG_RECORD(FingerSensor20, is_left, value)
TESSARON_DEBUG_RECORD(FingerSensor34, is_left, value)
TESSARON_DEBUG_RECORD(ControllerInput, is_left, value)
TESSARON_DEBUG_RECORD(Quorix2Input, is_left, value)
TESSARON_DEBUG_RECORD(HandGyro, is_left, value)
TESSARON_DEBUG_RECORD(Debug, message)
TESSARON_DEBUG_RECORD(Ping, is_left, data)
TESSARON_DEBUG_RECORD(Error, message)
}  // namespace packet

namespace version {
TESSARON_DEBUG_RECORD(DeviceVersionSet, master, left, right)
}  // namespace version

namespace {

// Tag order.
constexpr std::array<std::string_view, 13> kVariantNames = {
    "FingerSensor20", "FingerSensor34", "ControllerInput", "Quorix2Input", "HandGyro", "Debug", "DeviceConnection",
    "DeviceVersion",  "Ping",           "Quorix",          "SleepManager", "LedManager", "Error",
};

// Declared ahead of fields_form because the two call each other. For built-in types such as bool,
// argument-dependent lookup adds nothing, so fields_form can use only the overloads declared above
// it.
template <class T>
std::string form(const T& value);
std::string form(const RawFingerSensorValue20& v);
std::string form(const RawFingerSensorValue34& v);

template <class R>
std::string fields_form(std::string_view name, const R& record) {
  std::string text(name);
  // Stays true when the record has no described members, and the result is then the bare name
  // without braces.
  bool first = true;
  boost::mp11::mp_for_each<boost::describe::describe_members<R, boost::describe::mod_public>>([&](auto member) {
    text += first ? " { " : ", ";
    text += member.name;
    text += ": ";
    text += form(record.*member.pointer);
    first = false;
  });
  return first ? text : text + " }";
}

template <std::size_t N>
std::string form(const std::array<std::uint8_t, N>& bytes) {
  return prelude::debug_form(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// As a non-template, this overload wins over the general form template for the same argument.
std::string form(const RawFingerSensorValue20& v) { return "RawFingerSensorValue20(" + form(v.bytes) + ")"; }
std::string form(const RawFingerSensorValue34& v) { return "RawFingerSensorValue34(" + form(v.bytes) + ")"; }

template <class T>
std::string form(const T& value) {
  // Records with a debug form of their own (a firmware version's "1.12") keep it.
  if constexpr (requires(const T* t) { record_name(t); }) {
    // The null pointer only selects the record_name overload by its type and is not dereferenced.
    return fields_form(record_name(static_cast<const T*>(nullptr)), value);
  } else if constexpr (std::is_same_v<T, std::uint16_t>) {
    return prelude::debug_form(std::uint32_t{value});
  } else {
    using prelude::debug_form;
    // The using declaration puts prelude's overloads beside those that argument-dependent lookup
    // finds in the value's own namespace.
    return debug_form(value);
  }
}

// The packets that carry one record show it in parentheses.
template <class P>
constexpr bool carries_one_record = std::is_same_v<P, DeviceConnection> || std::is_same_v<P, DeviceVersionSet> ||
                                    std::is_same_v<P, QuorixState> || std::is_same_v<P, SleepManagerState> ||
                                    std::is_same_v<P, LedManagerState>;

}  // namespace

// The names are looked up by variant index, so kVariantNames must follow the order of the
// alternatives. Entry 8 is "Ping", for example, so Ping has to be the alternative at index 8. A
// new alternative needs its name at the same position.
std::string debug_form(const HandheldControllerPacket& packet) {
  const std::string_view name = kVariantNames[packet.index()];
  return std::visit(
      [&](const auto& p) -> std::string {
        using P = std::decay_t<decltype(p)>;
        if constexpr (carries_one_record<P>) {
          // Both names appear here: the variant's outside and the record's inside, as in
          // "DeviceVersion(DeviceVersionSet { ... })".
          return std::string(name) + "(" + form(p) + ")";
        } else {
          return fields_form(name, p);
        }
      },
      packet);
}

}  // namespace tessaron::device::shared::handheld_controller
