/*
 * Turns one JSON step into calls on the simulator. StepRunner::run waits out the step's delay,
 * then looks its action up in the table of handlers, or its fault in kFaults, and passes back
 * whether to go on or quit. A glove's state is changed through change_each, which runs one
 * callback per named hand, while "gyro" and "ping_reply" send packets straight away and leave the
 * hands as they are. Between steps the runner itself keeps just the number of the next faulty log.
 */
#include "steps.hpp"

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>

#include "device/shared/handheld_controller/packet_ids.hpp"

namespace tessaron::tools::dongle_sim {
namespace {

namespace json = boost::json;
using device::shared::handheld_controller::id_byte;
using device::shared::handheld_controller::MessageId;

// The words a step may give under "fault"; run refuses a word without a row here.
const std::map<std::string, Fault> kFaults = {
    {"bad_crc", Fault::BadCrc},           {"empty_frame", Fault::EmptyFrame},
    {"oversized_frame", Fault::OversizedFrame}, {"split_frame", Fault::SplitFrame},
    {"many_frames", Fault::ManyFramesInOneWrite}, {"long_run", Fault::LongRunWithoutDelimiter},
};

std::string text_of(const json::object& step, const char* key) {
  const auto* value = step.if_contains(key);
  if (value == nullptr || !value->is_string()) throw std::invalid_argument(std::string("missing text \"") + key + "\"");
  return std::string(value->as_string());
}

// Reads the number as 64 bits before checking it, so that 256 or -1 is refused instead of wrapping
// to 0 or 255. The key serves the error message alone.
std::uint8_t byte_of(const json::value& value, const char* key) {
  const auto number = value.to_number<std::int64_t>();
  if (number < 0 || number > 255) throw std::invalid_argument(std::string("\"") + key + "\" is not a byte");
  return static_cast<std::uint8_t>(number);
}

std::uint16_t u16_of(const json::value& value, const char* key) {
  const auto number = value.to_number<std::int64_t>();
  if (number < 0 || number > 65535) throw std::invalid_argument(std::string("\"") + key + "\" holds values 0..65535");
  return static_cast<std::uint16_t>(number);
}

// A list of exactly N raw values under the key.
template <std::size_t N>
std::array<std::uint16_t, N> u16_list_of(const json::object& step, const char* key) {
  const auto* values = step.if_contains(key);
  // The count must match exactly, 16 for "channels" and 10 for "sensors"; a shorter list would
  // make the loop below read past its end.
  if (values == nullptr || !values->is_array() || values->as_array().size() != N) {
    throw std::invalid_argument(std::string("\"") + key + "\" is a list of " + std::to_string(N) + " values");
  }
  std::array<std::uint16_t, N> list{};
  for (std::size_t i = 0; i < N; ++i) list[i] = u16_of(values->as_array()[i], key);
  return list;
}

// "1.8" splits at the dot into 1 and 8. Without a dot the whole text is the major number and the
// minor is 0, so "2" means 2.0. std::stoi skips leading blanks, so a space after a comma in a list
// of versions does no harm.
version::FirmwareVersion version_named(const std::string& text) {
  const auto dot = text.find('.');
  try {
    const int major = std::stoi(text.substr(0, dot));
    const int minor = dot == std::string::npos ? 0 : std::stoi(text.substr(dot + 1));
    if (major >= 0 && major <= 255 && minor >= 0 && minor <= 255) {
      return {static_cast<std::uint8_t>(major), static_cast<std::uint8_t>(minor)};
    }
  } catch (const std::logic_error&) {
  }
  // Reached both by numbers outside 0..255 and by text std::stoi cannot read, whose exceptions
  // derive from std::logic_error, so the caller sees one message for either.
  throw std::invalid_argument("a version is <major>.<minor>, not " + text);
}

// The hands a step names, left first.
std::vector<bool> hands_of(const json::object& step) {
  const std::string hand = text_of(step, "hand");
  if (hand == "left") return {true};
  if (hand == "right") return {false};
  if (hand == "both") return {true, false};
  throw std::invalid_argument("unknown hand " + hand);
}

// For "both" the callback runs twice, left glove first, so it must not use up or alter what it
// captured. Handlers capture their locals by reference, hence the callback must not be kept after
// the step.
void change_each(Simulator& sim, const json::object& step, const std::function<void(SimulatedHand&)>& change) {
  for (bool is_left : hands_of(step)) sim.change_hand(is_left, change);
}

void apply_module(const json::object& step, ModuleInput& m) {
  // Each row ties a JSON key to the member it sets, and the loops below write only the members
  // whose key is present. A new input needs a row in the table of its type.
  const std::pair<const char*, bool ModuleInput::*> buttons[] = {
      {"top", &ModuleInput::top}, {"bottom", &ModuleInput::bottom}, {"trigger_button", &ModuleInput::trigger_button},
      {"trackpad_bottom", &ModuleInput::trackpad_bottom}, {"body", &ModuleInput::body}};
  const std::pair<const char*, std::uint8_t ModuleInput::*> bytes[] = {
      {"joystick_x", &ModuleInput::joystick_x}, {"joystick_y", &ModuleInput::joystick_y},
      {"trigger", &ModuleInput::trigger}, {"touch_level", &ModuleInput::touch_level}};
  for (const auto& [key, field] : buttons) {
    if (const auto* v = step.if_contains(key)) m.*field = v->as_bool();
  }
  for (const auto& [key, field] : bytes) {
    if (const auto* v = step.if_contains(key)) m.*field = byte_of(*v, key);
  }
}

void apply_controller(const json::object& step, ControllerInput& c) {
  for (std::size_t i = 0; i < c.buttons.size(); ++i) {
    // Builds "button0", "button1" and so on from the index, so the accepted keys follow the size
    // of the array.
    const std::string key = "button" + std::to_string(i);
    if (const auto* v = step.if_contains(key)) c.buttons[i] = v->as_bool();
  }
  const std::pair<const char*, std::uint16_t ControllerInput::*> counts[] = {
      {"joystick_x", &ControllerInput::joystick_x}, {"joystick_y", &ControllerInput::joystick_y}};
  for (const auto& [key, field] : counts) {
    if (const auto* v = step.if_contains(key)) c.*field = u16_of(*v, key);
  }
}

using Action = std::function<StepOutcome(StepRunner&, const json::object&)>;

StepOutcome go_on() { return StepOutcome::Continue; }

// Built on the first call and returned by reference: run compares the iterator from one call with
// the end from another, which is valid only within the same map.
const std::map<std::string, Action>& actions() {
  static const std::map<std::string, Action> table = {
      {"unplug", [](StepRunner& r, const json::object&) { r.sim.unplug(); return go_on(); }},
      {"plug", [](StepRunner& r, const json::object&) { r.sim.plug(); return go_on(); }},
      {"quit", [](StepRunner&, const json::object&) { return StepOutcome::Quit; }},
      {"silent", [](StepRunner& r, const json::object&) { r.sim.set_silent(true); return go_on(); }},
      {"speak", [](StepRunner& r, const json::object&) { r.sim.set_silent(false); return go_on(); }},
      {"connect", [](StepRunner& r, const json::object& s) {
         change_each(r.sim, s, [](SimulatedHand& h) { h.connected = true; });
         return go_on();
       }},
      {"disconnect", [](StepRunner& r, const json::object& s) {
         change_each(r.sim, s, [](SimulatedHand& h) { h.connected = false; });
         return go_on();
       }},
      {"battery", [](StepRunner& r, const json::object& s) {
         const std::uint8_t level = byte_of(s.at("level"), "level");
         // A step without "charging" sets it to false, unlike the keys of "module", which keep
         // their value when left out.
         const bool charging = s.contains("charging") && s.at("charging").as_bool();
         change_each(r.sim, s, [&](SimulatedHand& h) {
           h.battery = level;
           h.charging = charging;
         });
         return go_on();
       }},
      {"pose", [](StepRunner& r, const json::object& s) {
         const std::string name = text_of(s, "pose");
         const auto pose = finger_pose_named(name);
         // "schedule" is let through although it names no pose: held then stays empty, which hands
         // the fingers back to the pose schedule.
         if (!pose && name != "schedule") throw std::invalid_argument("unknown pose " + name);
         std::optional<std::array<std::uint16_t, 16>> held;
         if (pose) held = pose_channels(*pose);
         change_each(r.sim, s, [&](SimulatedHand& h) {
           h.held_channels = held;
           // A held pose fixes the ten sensors as well, computed from the same 16 channels. For
           // "schedule" the flag goes back to true and the old sensor values are left in place.
           h.sensors_follow_schedule = !held;
           if (held) h.sensors = first_generation_sensors(*held);
         });
         return go_on();
       }},
      {"channels", [](StepRunner& r, const json::object& s) {
         const auto held = u16_list_of<16>(s, "channels");
         // Holds the 16 channels only; the ten sensors and their flag stay as they were, where
         // "pose" would set both.
         change_each(r.sim, s, [&](SimulatedHand& h) { h.held_channels = held; });
         return go_on();
       }},
      {"sensors", [](StepRunner& r, const json::object& s) {
         const auto held = u16_list_of<10>(s, "sensors");
         change_each(r.sim, s, [&](SimulatedHand& h) {
           h.sensors = held;
           // Without clearing the flag the hand would still count as following the schedule, and
           // the values just set would not be held.
           h.sensors_follow_schedule = false;
         });
         return go_on();
       }},
      {"gyro", [](StepRunner& r, const json::object& s) {
         std::vector<Payload> wrists;
         // Both wrists go out in a single send, left first, each with the quaternion 1, 0, 0, 0
         // (no rotation, w first) whatever orientation the hand holds.
         for (bool is_left : hands_of(s)) wrists.push_back(wrist_message(is_left, wire_quaternion({1, 0, 0, 0})));
         r.sim.send(wrists);
         return go_on();
       }},
      {"controller", [](StepRunner& r, const json::object& s) {
         change_each(r.sim, s, [&](SimulatedHand& h) { apply_controller(s, h.controller); });
         return go_on();
       }},
      {"pings", [](StepRunner& r, const json::object& s) {
         const bool answer = s.at("answer").as_bool();
         change_each(r.sim, s, [&](SimulatedHand& h) { h.answers_pings = answer; });
         return go_on();
       }},
      {"ping_reply", [](StepRunner& r, const json::object& s) {
         const std::uint8_t id = byte_of(s.at("id"), "id");
         const std::uint16_t delay = u16_of(s.at("hand_delay_ms"), "hand_delay_ms");
         // Sent without looking at answers_pings, so a hand told to drop its replies can still
         // give this one.
         for (bool is_left : hands_of(s)) r.sim.send({ping_reply_message(is_left, id, delay)});
         return go_on();
       }},
      {"versions", [](StepRunner& r, const json::object& s) {
         r.sim.set_versions(versions_named(text_of(s, "versions")));
         return go_on();
       }},
      {"module", [](StepRunner& r, const json::object& s) {
         change_each(r.sim, s, [&](SimulatedHand& h) { apply_module(s, h.module); });
         return go_on();
       }},
      {"orientation", [](StepRunner& r, const json::object& s) {
         std::optional<std::array<float, 4>> q;
         // A missing key and an explicit null both leave q empty, which takes away the orientation
         // set before. Four numbers are passed on as given, without scaling to unit length.
         if (const auto* v = s.if_contains("quaternion"); v != nullptr && !v->is_null()) {
           const auto& a = v->as_array();
           if (a.size() != 4) throw std::invalid_argument("a quaternion has four numbers");
           q = std::array<float, 4>{};
           for (std::size_t i = 0; i < 4; ++i) (*q)[i] = a[i].to_number<float>();
         }
         change_each(r.sim, s, [&](SimulatedHand& h) { h.orientation = q; });
         return go_on();
       }},
  };
  return table;
}

}  // namespace

version::DeviceVersionSet versions_named(const std::string& text) {
  std::vector<version::FirmwareVersion> parts;
  std::size_t from = 0;
  // For "1.8,1.8,1.7" the commas at 3 and 7 move the start from 0 to 4 to 8; the loop then ends
  // and the last part, "1.7", is added after it. A trailing comma leaves an empty last part, which
  // version_named refuses.
  for (std::size_t comma; (comma = text.find(',', from)) != std::string::npos; from = comma + 1) {
    parts.push_back(version_named(text.substr(from, comma - from)));
  }
  parts.push_back(version_named(text.substr(from)));
  if (parts.size() != 3) throw std::invalid_argument("three versions are needed, not " + text);
  return {parts[0], parts[1], parts[2]};
}

StepOutcome StepRunner::run(const json::object& step) {
  if (const auto* delay = step.if_contains("delay_ms")) {
    // Blocks the calling thread, and comes before the lookup, so an unknown action is reported
    // only after the wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(delay->to_number<int>()));
  }
  // An action returns from here, so a step that also has "fault" never reaches it. A step with
  // neither is a plain pause.
  if (step.contains("action")) {
    const std::string name = text_of(step, "action");
    const auto found = actions().find(name);
    if (found == actions().end()) throw std::invalid_argument("unknown action " + name);
    return found->second(*this, step);
  }
  if (step.contains("fault")) {
    const std::string name = text_of(step, "fault");
    const auto found = kFaults.find(name);
    if (found == kFaults.end()) throw std::invalid_argument("unknown fault " + name);
    const int count = step.contains("count") ? step.at("count").to_number<int>() : 4;
    std::vector<Payload> payloads;
    // Numbered dongle logs, of the first log code.
    for (int i = 0; i < count; ++i) {
      // The number carries on from step to step, so two faults of 4 logs each send 0..3 and then
      // 4..7. It is one byte and goes from 255 back to 0.
      payloads.push_back({id_byte(MessageId::DongleLog), 0x01, log_sequence++});
    }
    sim.send_with_fault(payloads, found->second);
  }
  return StepOutcome::Continue;
}

}  // namespace tessaron::tools::dongle_sim
