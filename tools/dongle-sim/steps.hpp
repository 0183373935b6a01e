#pragma once
// The steps a script or the control channel gives the simulated dongle, one JSON object
// each: an optional {"delay_ms": N} and then one action, e.g.
//   {"action": "unplug" | "plug" | "quit"}
//   {"action": "silent" | "speak"}  (silent: the port stays open and nothing is sent until "speak")
//   {"fault": "bad_crc" | "empty_frame" | "oversized_frame" | "split_frame" | "many_frames" | "long_run", "count": N}
//   {"action": "connect" | "disconnect", "hand": "left" | "right" | "both"}
//   {"action": "battery", "hand": ..., "level": 0..100, "charging": true}
//   {"action": "pose", "hand": ..., "pose": "straight" | "open" | "fist" | "schedule"}
//   {"action": "channels", "hand": ..., "channels": [16 raw values, wire order]}  (held like a pose)
//   {"action": "module", "hand": ..., "top": true, "trigger_button": false, "joystick_x": 200, "trigger": 150, ...}
//     (any of top, bottom, trigger_button, trackpad_bottom, body, joystick_x, joystick_y,
//     trigger, touch_level; keys left out keep their value)
//   {"action": "orientation", "hand": ..., "quaternion": [w, x, y, z] | null}
#include <cstdint>
#include <string>

#include <boost/json/object.hpp>

#include "simulator.hpp"

namespace tessaron::tools::dongle_sim {

enum class StepOutcome { Continue, Quit };

struct StepRunner {
  Simulator& sim;
  std::uint8_t log_sequence = 0;  // numbers the dongle logs that carry faults

  // Runs one step; a malformed one throws std::invalid_argument with the reason.
  StepOutcome run(const boost::json::object& step);
};

}  // namespace tessaron::tools::dongle_sim
