/*
 * Builds one hand's interpreter in stages and runs it, with a null interpreter standing for a hand
 * that has no usable model. Creation goes library, model, options, interpreter and stops at the
 * first failure, leaving the later handles null for the destructor to skip.
 */
#include "device/fennick/finger_sensor/finger_model.hpp"

#include <utility>

#include "app_log/log.hpp"

namespace tessaron::device::fennick {

FennickTfliteModel::FennickTfliteModel(std::string hand_id, std::span<const unsigned char> bytes)
    : hand_id_(std::move(hand_id)), model_data_(bytes.begin(), bytes.end()) {}

// The source's handles become null, so its destructor has nothing to delete and each library
// object is freed once.
FennickTfliteModel::FennickTfliteModel(FennickTfliteModel&& other) noexcept
    : hand_id_(std::move(other.hand_id_)),
      model_data_(std::move(other.model_data_)),  // the heap block moves, so the model's view stays valid
      api_(std::exchange(other.api_, nullptr)),
      model_(std::exchange(other.model_, nullptr)),
      options_(std::exchange(other.options_, nullptr)),
      interpreter_(std::exchange(other.interpreter_, nullptr)),
      failure_reported_(other.failure_reported_) {}

FennickTfliteModel::~FennickTfliteModel() {
  // With a null api_ no handle was ever made, or a move took them all away.
  if (api_ != nullptr) fennick_tflite_destroy(*api_, model_, options_, interpreter_);
}

void FennickTfliteModel::report(std::string_view what, std::string_view reason) {
  // Creation and runs share this flag, so a run that fails on each tick logs one line, and a later
  // success does not rearm it.
  if (std::exchange(failure_reported_, true)) return;
  app_log::error(kFingerSensorLogTarget, "Fennick finger model {} | {}: {}", what, hand_id_, reason);
}

std::optional<FingerModelValues> FennickTfliteModel::run(const FingerModelValues& input) {
  if (interpreter_ == nullptr) return std::nullopt;  // reported when it could not be made
  auto output = fennick_tflite_run(*api_, interpreter_, input);
  if (!output.ok()) {
    report("failed to run", output.error().message);
    return std::nullopt;
  }
  return output.value();
}

FennickTfliteModel create_fennick_tflite_model(std::string hand_id, std::span<const unsigned char> bytes) {
  FennickTfliteModel hand(std::move(hand_id), bytes);
  const auto& api = shared::tflite::tflite_api();
  if (!api.ok()) {
    hand.report("cannot be made", api.error().message);
    return hand;
  }
  hand.api_ = &api.value();
  // The pointer goes to the hand's own vector, not to `bytes`, because the model keeps reading the
  // buffer after this call.
  hand.model_ = fennick_tflite_create_model(api.value(), hand.model_data_.data(), static_cast<int>(hand.model_data_.size()));
  if (hand.model_ == nullptr) {
    hand.report("cannot be made", "the bytes are not a TensorFlow Lite model");
    return hand;
  }
  hand.options_ = fennick_tflite_create_options(api.value());
  if (hand.options_ == nullptr) {
    hand.report("cannot be made", "the interpreter options cannot be made");
    return hand;
  }
  hand.interpreter_ = fennick_tflite_create_interpreter(api.value(), hand.model_, hand.options_);
  if (hand.interpreter_ == nullptr) hand.report("cannot be made", "the interpreter cannot be made");
  return hand;
}

}  // namespace tessaron::device::fennick
