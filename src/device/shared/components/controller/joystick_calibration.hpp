#pragma once
// The three-step joystick calibration both glove families run on their controller
// packets: the centre, then the range while the user moves the stick, then the front
// direction. The centre and range go into a draft, a copy of the calibration in use,
// which becomes the calibration in use only when the front point completes it: a
// calibration left before its end keeps the one in use, instead of a range that spans
// only the centre (a stick that reads nothing, and a division by zero once persisted).
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "app_log/log.hpp"

namespace tessaron::device::shared::components::controller {

// A packet's joystick reading, and whether the calibration was just completed (the
// front point was recorded and the draft put in use): the configuration is then due to
// be persisted.
template <class Reading>
struct JoystickStep {
  Reading reading;  // (0, 0) while calibrating
  bool completed = false;
  bool operator==(const JoystickStep&) const = default;
};

// One packet's calibration step, or, outside a calibration, the reading that `map`
// (config, x, y) makes of it. Moves the phase on: Center to Range, Front to Idle.
// `Phase` has the enumerators Center, Range, Front and Idle.
template <class Phase, class Config, class Map>
auto joystick_step_or_map(Phase& phase, Config& config, std::optional<Config>& draft, std::int32_t x, std::int32_t y,
                          bool is_left, std::string_view log_target, Map&& map)
    -> JoystickStep<decltype(map(config, x, y))> {
  const std::string_view hand = is_left ? "Left" : "Right";
  switch (phase) {
    case Phase::Center: {
      app_log::info(log_target, "Joystick Calibration {} (Center) (x: {}, y: {})", hand, x, y);
      Config& c = draft.emplace(config);
      c.center_x = c.min_x = c.max_x = x;
      c.center_y = c.min_y = c.max_y = y;
      phase = Phase::Range;
      return {};
    }
    case Phase::Range: {
      Config& c = draft ? *draft : draft.emplace(config);
      c.min_x = std::min(c.min_x, x);
      c.max_x = std::max(c.max_x, x);
      c.min_y = std::min(c.min_y, y);
      c.max_y = std::max(c.max_y, y);
      return {};
    }
    case Phase::Front: {
      Config& c = draft ? *draft : config;
      app_log::info(log_target, "Joystick Calibration {} (Front) (x: {}, y: {})", hand, x, y);
      c.front_x = x;
      c.front_y = y;
      app_log::info(log_target, "Joystick Calibration {} (Range) x {}..{}, y {}..{}", hand, c.min_x, c.max_x,
                    c.min_y, c.max_y);
      phase = Phase::Idle;
      if (draft) config = *std::exchange(draft, std::nullopt);
      return {.reading = {}, .completed = true};
    }
    case Phase::Idle:
      break;
  }
  return {.reading = map(config, x, y)};
}

}  // namespace tessaron::device::shared::components::controller
