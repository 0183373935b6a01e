// bench_fennick_finger: the cost of the first-generation glove's finger estimator.
//   EstimationStep: one hand's estimation from its newest frame: the input, one
//   invocation with tensors allocated afresh, the blend. A device runs two every 10 ms.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include "device/fennick/finger_sensor/finger_estimation.hpp"

namespace fennick = tessaron::device::fennick;

namespace {

void EstimationStep(benchmark::State& state) {
  ::setenv("TESSARON_TFLITE_LIBRARY", TESSARON_BENCH_TFLITE_LIBRARY, 1);
  auto hand = fennick::create_fennick_tflite_model("BENCH_LEFT");
  if (!hand.is_ready()) {
    state.SkipWithError("the finger model cannot be made");
    return;
  }
  fennick::CalibrationResult calibration;
  calibration.pose_bend.fill(1000.0f);
  fennick::FingerSensorFrame frame{120, 340, 560, 780, 900, 50, 610, 430, 270, 880};
  fennick::FingerValues values{};
  for (auto _ : state) {
    frame[0] = frame[0] < 1000.0f ? frame[0] + 1.0f : 0.0f;  // a moving finger, not one repeated input
    fennick::estimate_fennick_fingers(hand, frame, calibration, values);
    benchmark::DoNotOptimize(values);
  }
}
BENCHMARK(EstimationStep);

}  // namespace
