#pragma once
// The steps a script or the control channel gives the simulated dongle, one JSON object
// each: an optional {"delay_ms": N} and then one action, e.g.
//   {"action": "unplug" | "plug" | "quit"}
//   {"action": "silent" | "speak"}  (silent: the port stays open and nothing is sent until "speak")
//   {"fault": "bad_crc" | "empty_frame" | "oversized_frame" | "split_frame" | "many_frames" | "long_run", "count": N}
//   {"action": "connect" | "disconnect", "hand": "left" | "right" | "both"}
//   {"action": "battery", "hand": ..., "level": 0..100, "charging": true}
//   {"action": "pose", "hand": ..., "pose": "straight" | "open" | "fist" | "schedule"}
//     (a first-generation glove's or a sheet's ten sensors read the pose too, until "sensors")
//   {"action": "channels", "hand": ..., "channels": [16 raw values, wire order]}  (held like a pose)
//   {"action": "module", "hand": ..., "top": true, "trigger_button": false, "joystick_x": 200, "trigger": 150, ...}
//     (any of top, bottom, trigger_button, trackpad_bottom, body, joystick_x, joystick_y,
//     trigger, touch_level; keys left out keep their value)
//   {"action": "orientation", "hand": ..., "quaternion": [w, x, y, z] | null}
//   {"action": "versions", "versions": "1.8,1.8,1.7"}  (dongle, left, right; answered from the next request on)
//   {"action": "pings", "hand": ..., "answer": false}  (the hand stays connected; its ping replies are dropped)
//   {"action": "ping_reply", "hand": ..., "id": 0..255, "hand_delay_ms": 0..65535}  (one reply, now, asked or not)
// and for a first-generation dongle (--pid 0x7B27) or a sheet sensor's (--pid 0x5B24):
//   {"action": "sensors", "hand": ..., "sensors": [10 raw values, wire order]}  (held until the next)
//   {"action": "gyro", "hand": ...}  (one wrist packet, which a sheet sensor's program does not take)
//   {"action": "controller", "hand": ..., "button0": true, "joystick_x": 3000, ...}
//     (any of button0 .. button5 and the raw counts joystick_x, joystick_y, 0..65535; keys
//     left out keep their value)
#include <cstdint>
#include <string>

#include <boost/json/object.hpp>

#include "simulator.hpp"

namespace tessaron::tools::dongle_sim {

// Versions as "major.minor,major.minor,major.minor": the dongle's, the left glove's, the right's.
version::DeviceVersionSet versions_named(const std::string& text);

enum class StepOutcome { Continue, Quit };

struct StepRunner {
  Simulator& sim;
  std::uint8_t log_sequence = 0;  // numbers the dongle logs that carry faults

  // Runs one step; a malformed one throws std::invalid_argument with the reason.
  StepOutcome run(const boost::json::object& step);
};

}  // namespace tessaron::tools::dongle_sim
