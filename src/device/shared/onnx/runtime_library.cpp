#include "device/shared/onnx/runtime_library.hpp"

#include <dlfcn.h>

#include <cstdlib>

#include <fmt/format.h>

#include "device/shared/runtime_library/library_search.hpp"

namespace tessaron::device::shared::onnx {
namespace {

prelude::Result<const OrtApi*> load_from(const std::string& candidate) {
  auto opened = runtime_library::open_library(candidate);
  if (!opened.ok()) return opened.error();
  void* library = opened.value();
  using GetApiBase = const OrtApiBase* (*)();
  auto get_api_base = reinterpret_cast<GetApiBase>(::dlsym(library, "OrtGetApiBase"));
  const OrtApiBase* base = get_api_base != nullptr ? get_api_base() : nullptr;
  const OrtApi* api = base != nullptr ? base->GetApi(ORT_API_VERSION) : nullptr;
  if (api == nullptr) {
    std::string reason = base == nullptr ? std::string("not an ONNX Runtime library (no OrtGetApiBase)")
                                         : fmt::format("ONNX Runtime {} does not offer API version {}",
                                                       base->GetVersionString(), ORT_API_VERSION);
    ::dlclose(library);
    return prelude::Error{fmt::format("{}: {}", candidate, reason)};
  }
  return api;  // the handle is kept open on purpose: the API table lives in the library
}

}  // namespace

std::vector<std::string> library_candidates(const char* override_path,
                                            const std::optional<std::filesystem::path>& executable_folder) {
  return runtime_library::library_candidates(override_path, executable_folder, kLibraryFileName, kLibrarySoname);
}

prelude::Result<const OrtApi*> load_onnx_api(const std::vector<std::string>& candidates) {
  // The packaged runtime starts a network telemetry client when its environment is created
  // (look-ups of an outside collector, a device id under ~/.cache, files in the temporary
  // folder). Its own switch is read from the environment, so it must be set before the
  // library is loaded.
  ::setenv(kTelemetrySwitch, "1", 1);
  return runtime_library::load_first<const OrtApi*>(candidates, "ONNX Runtime", kLibraryFileName, load_from);
}

}  // namespace tessaron::device::shared::onnx
