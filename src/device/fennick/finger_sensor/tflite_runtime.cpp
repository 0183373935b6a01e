/*
 * Wraps the TensorFlow Lite C API so that failures come back as null handles or as an error naming
 * the failed step. A run allocates the tensors, checks that both ends have one, copies the input
 * in, invokes, and copies the output out; the first step to fail ends it.
 */
#include "device/fennick/finger_sensor/tflite_runtime.hpp"

namespace tessaron::device::fennick {

// Every hand's estimator holds one interpreter; two threads each keep the two hands'
// invocations short without taking every core of the machine.
constexpr int kThreadCount = 2;

TfLiteModel* fennick_tflite_create_model(const TfLiteApi& api, const unsigned char* bytes, int size) {
  return api.TfLiteModelCreate(bytes, static_cast<std::size_t>(size));
}

TfLiteInterpreterOptions* fennick_tflite_create_options(const TfLiteApi& api) {
  TfLiteInterpreterOptions* options = api.TfLiteInterpreterOptionsCreate();
  // The thread count is read when an interpreter is created from the options, so it has to be set
  // here; changing it later does not affect an existing interpreter.
  if (options != nullptr) api.TfLiteInterpreterOptionsSetNumThreads(options, kThreadCount);
  return options;
}

TfLiteInterpreter* fennick_tflite_create_interpreter(const TfLiteApi& api, TfLiteModel* model,
                                                     TfLiteInterpreterOptions* options) {
  return api.TfLiteInterpreterCreate(model, options);
}

prelude::Result<FingerModelValues> fennick_tflite_run(const TfLiteApi& api, TfLiteInterpreter* interpreter,
                                                      const FingerModelValues& input) {
  // The input tensor has no memory to copy into until allocation succeeds, so this must come
  // before fennick_tflite_invoke.
  if (api.TfLiteInterpreterAllocateTensors(interpreter) != kTfLiteOk) {
    return prelude::make_error("the tensors cannot be allocated");
  }
  return fennick_tflite_invoke(api, interpreter, input);
}

prelude::Result<FingerModelValues> fennick_tflite_invoke(const TfLiteApi& api, TfLiteInterpreter* interpreter,
                                                         const FingerModelValues& input) {
  // The library does not check tensor indexes: a model without tensor 0 must not be asked for it.
  if (api.TfLiteInterpreterGetInputTensorCount(interpreter) < 1 ||
      api.TfLiteInterpreterGetOutputTensorCount(interpreter) < 1) {
    return prelude::make_error("the model has no input or no output tensor");
  }
  // The library accepts the copy only if the byte count equals the tensor's own size, so this also
  // checks the model's shape: 15 floats of 4 bytes are 60.
  if (api.TfLiteTensorCopyFromBuffer(api.TfLiteInterpreterGetInputTensor(interpreter, 0), input.data(),
                                     sizeof input) != kTfLiteOk) {
    return prelude::make_error("the input tensor does not take {} bytes", sizeof input);
  }
  if (api.TfLiteInterpreterInvoke(interpreter) != kTfLiteOk) return prelude::make_error("the invocation failed");
  FingerModelValues output{};
  if (api.TfLiteTensorCopyToBuffer(api.TfLiteInterpreterGetOutputTensor(interpreter, 0), output.data(),
                                   sizeof output) != kTfLiteOk) {
    return prelude::make_error("the output tensor does not give {} bytes", sizeof output);
  }
  // The values are a copy, so the next invocation cannot change them.
  return output;
}

void fennick_tflite_destroy(const TfLiteApi& api, TfLiteModel* model, TfLiteInterpreterOptions* options,
                            TfLiteInterpreter* interpreter) {
  // The interpreter was built from the model, so it is deleted before it.
  if (interpreter != nullptr) api.TfLiteInterpreterDelete(interpreter);
  if (options != nullptr) api.TfLiteInterpreterOptionsDelete(options);
  if (model != nullptr) api.TfLiteModelDelete(model);
}

}  // namespace tessaron::device::fennick
