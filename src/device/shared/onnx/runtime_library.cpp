#include "device/shared/onnx/runtime_library.hpp"

#include <dlfcn.h>

#include <cstdlib>

#include <fmt/format.h>

namespace tessaron::device::shared::onnx {
namespace {

std::string last_dl_error() {
  const char* text = ::dlerror();
  return text != nullptr ? text : "unknown error";
}

prelude::Result<const OrtApi*> load_from(const std::string& candidate) {
  void* library = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return prelude::Error{last_dl_error()};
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
  if (override_path != nullptr && *override_path != '\0') return {override_path};
  std::vector<std::string> candidates;
  if (executable_folder) candidates.push_back((*executable_folder / kLibraryFileName).string());
  candidates.emplace_back(kLibrarySoname);
  return candidates;
}

prelude::Result<const OrtApi*> load_onnx_api(const std::vector<std::string>& candidates) {
  // The packaged runtime starts a network telemetry client when its environment is created
  // (look-ups of an outside collector, a device id under ~/.cache, files in the temporary
  // folder). Its own switch is read from the environment, so it must be set before the
  // library is loaded.
  ::setenv(kTelemetrySwitch, "1", 1);
  std::string reasons;
  for (const auto& candidate : candidates) {
    auto api = load_from(candidate);
    if (api.ok()) return api;
    reasons += (reasons.empty() ? "" : "; ") + api.error().message;
  }
  return prelude::make_error("cannot load the ONNX Runtime library ({}): {}", kLibraryFileName, reasons);
}

}  // namespace tessaron::device::shared::onnx
