#pragma once
// The finger calibration of the first-generation glove and of the sheet: a straight and a bent
// capture of the raw sensors, one of which completes it. A sensor that reads (nearly) the same in
// both captures - the hand did not change pose between them - has no range to map its fingers
// onto, and they would freeze; such a calibration is refused whole: the hand goes back to the
// calibration it had before the run's first capture.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config_entity/vocabulary.hpp"

namespace tessaron::device::shared::components::finger_sensor {

// Raw counts by which straight and bend must differ on every sensor the estimate reads. A held
// pose moves a reading by a few counts (the filter's noise of 15 is a spread of about 4), while
// bending a finger moves its sensors by a thousand or more of their 16-bit counts.
inline constexpr float kMinimumCalibrationSpan = 50.0f;

// How the hand's completed calibrations went, for the page's result step.
struct FingerCalibrationOutcome {
  std::uint32_t completed = 0;                // taken or refused since the hand state was built
  std::vector<std::uint8_t> refused_sensors;  // of the last one: straight and bend alike; empty: taken
  bool operator==(const FingerCalibrationOutcome&) const = default;
};
TESSARON_RECORD(FingerCalibrationOutcome, completed, refused_sensors)

// The sensors among `checked` whose straight and bend readings are closer than the minimum span.
std::vector<std::uint8_t> flat_calibration_sensors(std::span<const float> straight, std::span<const float> bend,
                                                   std::span<const std::uint8_t> checked);

// Counts a completed calibration; a refused one (some sensors flat) is logged once, naming them.
void record_finger_calibration(FingerCalibrationOutcome& outcome, std::vector<std::uint8_t> refused,
                               std::string_view log_target, const std::string& hand_id);

// The captures of one hand until the completing one. Result has `pose_straight` and `pose_bend`.
template <class Result>
class TwoPoseCalibration {
 public:
  // A capture that does not complete the calibration: the hand uses it at once, and the
  // calibration in use before the run's first capture is kept in case the run is refused.
  template <class Pose, class Reading>
  void take(Result& result, Pose Result::*pose, const Reading& reading) {
    if (!in_use_) in_use_ = result;
    result.*pose = reading;
  }

  // The completing capture. Returns the flat sensors among `checked`; when there are any, the
  // result is the calibration in use before the run.
  template <class Pose, class Reading>
  std::vector<std::uint8_t> complete(Result& result, Pose Result::*pose, const Reading& reading,
                                     std::span<const std::uint8_t> checked) {
    take(result, pose, reading);
    std::vector<std::uint8_t> flat = flat_calibration_sensors(result.pose_straight, result.pose_bend, checked);
    if (!flat.empty()) result = *in_use_;
    in_use_.reset();
    return flat;
  }

 private:
  std::optional<Result> in_use_;
};

}  // namespace tessaron::device::shared::components::finger_sensor
