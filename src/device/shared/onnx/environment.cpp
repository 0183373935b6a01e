/*
 * Sets up ONNX Runtime for the process and turns its status pointers into results. The first
 * request for the environment searches for the library, loads its API table and creates the
 * environment from it. Success or failure is then held in one shared result that later callers
 * read.
 */
#include "device/shared/onnx/environment.hpp"

#include <cstdlib>

#include "device/shared/onnx/runtime_library.hpp"
#include "device/shared/runtime_library/library_search.hpp"
#include "prelude/process_wide.hpp"

namespace tessaron::device::shared::onnx {
namespace {

// ONNX Runtime writes nothing to the program's log.
void discard_message(void*, OrtLoggingLevel, const char*, const char*, const char*, const char*) {}

std::shared_ptr<const prelude::Result<OnnxEnvironment>> set_up_environment() {
  auto candidates = library_candidates(std::getenv("TESSARON_ONNXRUNTIME_LIBRARY"), runtime_library::program_folder());
  auto api = load_onnx_api(candidates);
  if (!api.ok()) return std::make_shared<const prelude::Result<OnnxEnvironment>>(api.error());
  return std::make_shared<const prelude::Result<OnnxEnvironment>>(create_onnx_environment(*api.value()));
}

// Holds the function rather than its result, so no library is loaded until a handle is first asked
// for.
prelude::ProcessWide<const prelude::Result<OnnxEnvironment>> g_environment{set_up_environment};

}  // namespace

prelude::Result<void> take_status(const OrtApi& api, OrtStatus* status) {
  if (status == nullptr) return {};
  // The message text belongs to the status, so it must be read before the release.
  prelude::Error error{api.GetErrorMessage(status)};
  api.ReleaseStatus(status);
  return error;
}

prelude::Result<OnnxEnvironment> create_onnx_environment(const OrtApi& api) {
  OrtEnv* env = nullptr;
  if (auto created = take_status(api, api.CreateEnvWithCustomLogger(discard_message, nullptr,
                                                                    ORT_LOGGING_LEVEL_VERBOSE, "default", &env));
      !created.ok()) {
    return created.error();
  }
  // Telemetry events here would be uploads, not local tracing: keep them off.
  if (auto telemetry = take_status(api, api.DisableTelemetryEvents(env)); !telemetry.ok()) {
    // No OnnxEnvironment holds the pointer yet, and that class has no destructor to release it, so
    // this failure path must.
    api.ReleaseEnv(env);
    return telemetry.error();
  }
  return OnnxEnvironment(api, env);
}

prelude::Result<void> OnnxEnvironment::apply_execution_providers(OrtSessionOptions* options) const {
  // No provider is appended here: a session without one runs on ONNX Runtime's built-in CPU
  // provider.
  return take_status(*api_, api_->DisableCpuMemArena(options));
}

const prelude::Result<OnnxEnvironment>& onnx_environment() { return *g_environment.handle(); }

}  // namespace tessaron::device::shared::onnx
