#pragma once
// Finds and loads the ONNX Runtime library at run time. It is not linked: the
// program looks for it beside its executable (the build copies it there), then
// through the system loader's search path. TESSARON_ONNXRUNTIME_LIBRARY names
// the one file to load instead.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <onnxruntime_c_api.h>

#include "prelude/result.hpp"

namespace tessaron::device::shared::onnx {

// The file the build places beside the executable.
inline constexpr const char* kLibraryFileName = "libonnxruntime.so";
// The name the system loader knows an installed library by.
inline constexpr const char* kLibrarySoname = "libonnxruntime.so.1";
// The runtime's own switch for its network telemetry; set to "1" before loading.
inline constexpr const char* kTelemetrySwitch = "ORT_DISABLE_TELEMETRY";

// Where to look, in order: only the override when one is given (non-empty), else
// beside the executable (when its folder is known), then the loader's search.
std::vector<std::string> library_candidates(const char* override_path,
                                            const std::optional<std::filesystem::path>& executable_folder);

// The API table of ORT_API_VERSION from the first candidate that loads and offers
// it, with the runtime's telemetry switched off first. The library stays loaded for the life of the process. The error names every
// candidate with the reason it was refused.
prelude::Result<const OrtApi*> load_onnx_api(const std::vector<std::string>& candidates);

}  // namespace tessaron::device::shared::onnx
