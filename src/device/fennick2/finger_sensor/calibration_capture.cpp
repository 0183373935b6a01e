#include "device/fennick2/finger_sensor/calibration_capture.hpp"

#include <cmath>
#include <vector>

#include "app_log/log.hpp"
#include "prelude/debug_form.hpp"

namespace tessaron::device::fennick2::finger_sensor {
namespace {

using Pose = config_entity::FixedArray<float, kChannelCount>;
constexpr std::size_t kFingerCount = 5;
constexpr float kFar = 5000.0f;

std::string list_form(const Pose& values) {
  return prelude::debug_form(std::vector<float>(values.begin(), values.end()));
}

void capture(Pose& pose, const FingerSensorFrame& frame, std::string_view name) {
  pose = frame;
  app_log::info(kLogTarget, "Calibration ({}) {}", name, list_form(pose));
}

// Channel 3k of finger k starts at `first`, 3k + 1 at 0, 3k + 2 at `-first`.
Pose by_channel_role(float first) {
  Pose pose{};
  for (std::size_t i = 0; i < kChannelCount; ++i) {
    pose[i] = i % 3 == 0 ? first : i % 3 == 2 ? -first : 0.0f;
  }
  return pose;
}

void reset_accumulators(CalibrationResult& result) {
  result.pose_min.fill(kFar);
  result.pose_max.fill(0.0f);
  result.pose_open.fill(0.0f);
  result.pose_neko = by_channel_role(kFar);
  result.pose_cmc_max = by_channel_role(-kFar);
}

void take_pair(Pose& pose, const FingerSensorFrame& frame, std::size_t a, std::size_t c) {
  pose[a] = frame[a];
  pose[c] = frame[c];
}

void accumulate(CalibrationResult& result, const FingerSensorFrame& f) {
  for (std::size_t k = 0; k < kFingerCount; ++k) {
    const std::size_t a = 3 * k;
    const std::size_t c = 3 * k + 2;
    const float d = f[a] - f[c];
    if (std::fabs(d) > std::fabs(result.pose_open[a] - result.pose_open[c])) take_pair(result.pose_open, f, a, c);
    if (d < result.pose_neko[a] - result.pose_neko[c]) take_pair(result.pose_neko, f, a, c);
    if (d > result.pose_cmc_max[a] - result.pose_cmc_max[c]) take_pair(result.pose_cmc_max, f, a, c);
  }
  for (std::size_t i = 0; i < kChannelCount; ++i) {
    if (f[i] < result.pose_min[i] || std::isnan(result.pose_min[i])) result.pose_min[i] = f[i];
    if (f[i] > result.pose_max[i] || std::isnan(result.pose_max[i])) result.pose_max[i] = f[i];
  }
}

void capture_by_phase(CalibrationPhase phase, CalibrationResult& result, const FingerSensorFrame& frame) {
  switch (phase) {
    case CalibrationPhase::Straight: return capture(result.pose_straight, frame, "Straight");
    case CalibrationPhase::Bend: return capture(result.pose_bend, frame, "Bend");
    case CalibrationPhase::Open: return capture(result.pose_open, frame, "Open");
    case CalibrationPhase::Neko: return capture(result.pose_neko, frame, "Neko");
    case CalibrationPhase::CmcMax: return capture(result.pose_cmc_max, frame, "CmcMax");
    case CalibrationPhase::MinAndMax: return accumulate(result, frame);
    case CalibrationPhase::Ended:
    case CalibrationPhase::Idle: return;
  }
}

}  // namespace

bool run_finger_calibration_capture(CalibrationPhase& phase, CalibrationResult& result,
                                    const FingerSensorFrame& frame, bool is_connected) {
  if (is_connected) capture_by_phase(phase, result, frame);
  switch (phase) {
    case CalibrationPhase::Straight:
      reset_accumulators(result);
      phase = CalibrationPhase::MinAndMax;
      return false;
    case CalibrationPhase::MinAndMax:
      return false;
    case CalibrationPhase::Ended:
      app_log::info(kLogTarget, "Calibration (Min) {}", list_form(result.pose_min));
      app_log::info(kLogTarget, "Calibration (Max) {}", list_form(result.pose_max));
      app_log::info(kLogTarget, "Calibration (OpenP) {}", list_form(result.pose_open));
      phase = CalibrationPhase::Idle;
      return is_connected;
    default:
      phase = CalibrationPhase::Idle;
      return false;
  }
}

}  // namespace tessaron::device::fennick2::finger_sensor
