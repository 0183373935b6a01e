#pragma once
// The finger model of one hand: the hand's own copy of the model bytes, the TensorFlow
// Lite model made from them, its options and its interpreter, held for the life of the
// hand's estimator. A hand whose model cannot be made, or whose run fails, reports that
// once as an error and gives no values from then on or for that run; the other hand and
// the device carry on.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "device/fennick/finger_sensor/model/embedded_model.hpp"
#include "device/fennick/finger_sensor/tflite_runtime.hpp"

namespace tessaron::device::fennick {

inline constexpr std::string_view kFingerSensorLogTarget = "tessaron::device::fennick::finger_sensor";

class FennickTfliteModel {
 public:
  FennickTfliteModel(FennickTfliteModel&& other) noexcept;
  FennickTfliteModel& operator=(FennickTfliteModel&&) = delete;
  FennickTfliteModel(const FennickTfliteModel&) = delete;
  FennickTfliteModel& operator=(const FennickTfliteModel&) = delete;
  // Deletes the interpreter, the options and the model, and only then the bytes they read.
  ~FennickTfliteModel();

  // The model's output for one input; none when the hand has no model or the run failed.
  std::optional<FingerModelValues> run(const FingerModelValues& input);

  // Whether the library, the model and the interpreter were all made.
  bool is_ready() const { return interpreter_ != nullptr; }

 private:
  friend FennickTfliteModel create_fennick_tflite_model(std::string hand_id, std::span<const unsigned char> bytes);
  FennickTfliteModel(std::string hand_id, std::span<const unsigned char> bytes);
  void report(std::string_view what, std::string_view reason);

  std::string hand_id_;
  std::vector<unsigned char> model_data_;
  const TfLiteApi* api_ = nullptr;
  TfLiteModel* model_ = nullptr;
  TfLiteInterpreterOptions* options_ = nullptr;
  TfLiteInterpreter* interpreter_ = nullptr;
  bool failure_reported_ = false;
};

// The finger model of the hand `hand_id`, made from its own copy of `bytes` (the embedded
// model unless a test passes others) through the process-wide library.
FennickTfliteModel create_fennick_tflite_model(std::string hand_id,
                                               std::span<const unsigned char> bytes = fennick_tflite_model());

}  // namespace tessaron::device::fennick
