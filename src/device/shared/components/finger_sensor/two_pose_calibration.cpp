/*
 * Judges a finished straight and bent capture and records the outcome. The caller passes the list
 * of flat sensors from the first function to the second, where an empty list means the calibration
 * was taken.
 */
#include "device/shared/components/finger_sensor/two_pose_calibration.hpp"

#include <cmath>

#include <fmt/ranges.h>

#include "app_log/log.hpp"

namespace tessaron::device::shared::components::finger_sensor {

// Each entry of checked indexes both spans, so it must be below their sizes. Readings of 1000 and
// 1049 are flat, 1000 and 1050 are not.
std::vector<std::uint8_t> flat_calibration_sensors(std::span<const float> straight, std::span<const float> bend,
                                                   std::span<const std::uint8_t> checked) {
  std::vector<std::uint8_t> flat;
  for (std::uint8_t sensor : checked) {
    // A NaN span counts as flat too: it maps nothing.
    if (!(std::fabs(straight[sensor] - bend[sensor]) >= kMinimumCalibrationSpan)) flat.push_back(sensor);
  }
  return flat;
}

void record_finger_calibration(FingerCalibrationOutcome& outcome, std::vector<std::uint8_t> refused,
                               std::string_view log_target, const std::string& hand_id) {
  ++outcome.completed;
  if (!refused.empty())
    app_log::warn(log_target,
                  "Finger calibration refused: sensors [{}] read the same straight and bent, the previous "
                  "calibration stays | {}",
                  fmt::join(refused, ", "), hand_id);
  // Assigned even when empty, which clears an earlier refusal, and moved only after the warning
  // has read it.
  outcome.refused_sensors = std::move(refused);
}

}  // namespace tessaron::device::shared::components::finger_sensor
