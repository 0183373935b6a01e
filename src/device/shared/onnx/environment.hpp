#pragma once
// The process's one ONNX Runtime environment. main creates it before anything
// else; inference code that comes later finds the same one (or creates it, when
// it runs first). It is never replaced or released.
#include <memory>

#include <onnxruntime_c_api.h>

#include "prelude/result.hpp"

namespace tessaron::device::shared::onnx {

class OnnxEnvironment {
 public:
  OnnxEnvironment(const OrtApi& api, OrtEnv* env) : api_(&api), env_(env) {}

  const OrtApi& api() const { return *api_; }
  OrtEnv* env() const { return env_; }

  // The environment's execution providers, for the options of each session made
  // in it: only the CPU provider, with its memory arena off.
  prelude::Result<void> apply_execution_providers(OrtSessionOptions* options) const;

 private:
  const OrtApi* api_;
  OrtEnv* env_;
};

// Creates an environment named "default" whose log callback takes every message,
// from the most verbose level up, and discards it; telemetry events are disabled.
prelude::Result<OnnxEnvironment> create_onnx_environment(const OrtApi& api);

// The process-wide environment, or why it could not be set up. The first call
// loads the library (see runtime_library.hpp) and creates it; a failure is kept.
const prelude::Result<OnnxEnvironment>& onnx_environment();

// The error text of a failed status; releases the status. Null is success.
prelude::Result<void> take_status(const OrtApi& api, OrtStatus* status);

}  // namespace tessaron::device::shared::onnx
