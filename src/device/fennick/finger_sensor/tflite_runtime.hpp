#pragma once
// The five calls through which the finger estimator uses TensorFlow Lite. Each forwards
// to the C API; the makers return null when the library cannot make the object, and a
// run reports the step that failed.
#include <array>
#include <cstddef>

#include "device/shared/tflite/runtime_library.hpp"
#include "prelude/result.hpp"

namespace tessaron::device::fennick {

using shared::tflite::TfLiteApi;

// The model's input and its output: fifteen floats each, exchanged as one 60-byte block.
inline constexpr std::size_t kModelValueCount = 15;
using FingerModelValues = std::array<float, kModelValueCount>;

// A model read from `size` bytes, which must stay in place for as long as the model exists.
TfLiteModel* fennick_tflite_create_model(const TfLiteApi& api, const unsigned char* bytes, int size);

// Interpreter options that let each invocation use two threads.
TfLiteInterpreterOptions* fennick_tflite_create_options(const TfLiteApi& api);

TfLiteInterpreter* fennick_tflite_create_interpreter(const TfLiteApi& api, TfLiteModel* model,
                                                     TfLiteInterpreterOptions* options);

// One invocation: tensors allocated afresh, then fennick_tflite_invoke.
prelude::Result<FingerModelValues> fennick_tflite_run(const TfLiteApi& api, TfLiteInterpreter* interpreter,
                                                      const FingerModelValues& input);

// One invocation on tensors already allocated: the input copied into input tensor 0, the
// output copied out of output tensor 0.
prelude::Result<FingerModelValues> fennick_tflite_invoke(const TfLiteApi& api, TfLiteInterpreter* interpreter,
                                                         const FingerModelValues& input);

// Deletes the interpreter, then the options, then the model; null ones are skipped.
void fennick_tflite_destroy(const TfLiteApi& api, TfLiteModel* model, TfLiteInterpreterOptions* options,
                            TfLiteInterpreter* interpreter);

}  // namespace tessaron::device::fennick
