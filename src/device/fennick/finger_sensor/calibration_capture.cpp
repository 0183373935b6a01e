/*
 * Consumes a pending calibration request and, on a connected hand, records the frame as the pose
 * asked for. The phase is read and cleared in one step, so a request is tried once.
 */
#include "device/fennick/finger_sensor/calibration_capture.hpp"

#include <array>
#include <utility>

namespace tessaron::device::fennick::finger_sensor {
namespace {

// The estimate reads all ten sensors.
constexpr std::array<std::uint8_t, kChannelCount> kEstimatedSensors = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

}  // namespace

FingerCapture calibrate_fennick_fingers(CalibrationPhase& phase, FingerCalibrationRun& run,
                                        CalibrationResult& calibration, const FingerSensorFrame& frame,
                                        bool is_connected) {
  const CalibrationPhase requested = std::exchange(phase, CalibrationPhase::Idle);
  FingerCapture capture;
  // Decided before the connection check, so that a straight request dropped on a disconnected hand
  // still asks for a persist.
  capture.persist = requested == CalibrationPhase::Straight;
  if (!is_connected) return capture;
  if (requested == CalibrationPhase::Straight)
    capture.completed = run.complete(calibration, &CalibrationResult::pose_straight, frame, kEstimatedSensors);
  if (requested == CalibrationPhase::Bend) run.take(calibration, &CalibrationResult::pose_bend, frame);
  return capture;
}

}  // namespace tessaron::device::fennick::finger_sensor
