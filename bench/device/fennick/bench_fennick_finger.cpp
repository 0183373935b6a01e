// bench_fennick_finger: the cost of the first-generation glove's finger estimator, its
// TensorFlow Lite threads included (process CPU time).
//   EstimationStep: one hand's estimation from its newest frame: the input, one
//   invocation with tensors allocated afresh, the blend. A device runs two every 10 ms.
//   Invocation/PerRunAllocation: the model's invocation alone as the estimator makes it.
//   Invocation/OneAllocation: the same on tensors allocated once before the first run,
//   which shows what the allocation before each run costs.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include "device/fennick/finger_sensor/finger_estimation.hpp"
#include "device/fennick/finger_sensor/finger_model.hpp"
#include "support/beside_executable.hpp"

namespace fennick = tessaron::device::fennick;

namespace {

void use_bench_library() {
  ::setenv("TESSARON_TFLITE_LIBRARY", tessaron::test_support::beside_executable(TESSARON_BENCH_TFLITE_LIBRARY).c_str(), 1);
}

void EstimationStep(benchmark::State& state) {
  use_bench_library();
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
BENCHMARK(EstimationStep)->MeasureProcessCPUTime();

// The embedded model's interpreter, made by the estimator's own calls.
struct Interpreter {
  const fennick::TfLiteApi& api;
  std::span<const unsigned char> bytes = fennick::fennick_tflite_model();
  TfLiteModel* model = fennick::fennick_tflite_create_model(api, bytes.data(), static_cast<int>(bytes.size()));
  TfLiteInterpreterOptions* options = fennick::fennick_tflite_create_options(api);
  TfLiteInterpreter* interpreter = fennick::fennick_tflite_create_interpreter(api, model, options);
  ~Interpreter() { fennick::fennick_tflite_destroy(api, model, options, interpreter); }
};

template <bool kAllocateOnce>
void Invocation(benchmark::State& state) {
  use_bench_library();
  const auto& api = tessaron::device::shared::tflite::tflite_api();
  if (!api.ok()) {
    state.SkipWithError("the library cannot be loaded");
    return;
  }
  Interpreter made{api.value()};
  if (made.interpreter == nullptr ||
      (kAllocateOnce && api.value().TfLiteInterpreterAllocateTensors(made.interpreter) != kTfLiteOk)) {
    state.SkipWithError("the interpreter cannot be made");
    return;
  }
  fennick::FingerModelValues input{};
  for (auto _ : state) {
    input[0] = input[0] < 1.0f ? input[0] + 0.001f : 0.0f;
    auto output = kAllocateOnce ? fennick::fennick_tflite_invoke(api.value(), made.interpreter, input)
                                : fennick::fennick_tflite_run(api.value(), made.interpreter, input);
    if (!output.ok()) {
      state.SkipWithError(output.error().message.c_str());
      return;
    }
    benchmark::DoNotOptimize(output.value());
  }
}
BENCHMARK(Invocation<false>)->Name("Invocation/PerRunAllocation")->MeasureProcessCPUTime();
BENCHMARK(Invocation<true>)->Name("Invocation/OneAllocation")->MeasureProcessCPUTime();

}  // namespace
