#pragma once
// Finds and loads the TensorFlow Lite C library at run time. It is not linked: the
// program looks for it beside its executable (the build copies it there), then through
// the system loader's search path. TESSARON_TFLITE_LIBRARY names the one file to load
// instead.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <tensorflow/lite/c/c_api.h>

#include "prelude/result.hpp"

namespace tessaron::device::shared::tflite {

// The file the build places beside the executable; the loader knows it by the same name.
inline constexpr const char* kLibraryFileName = "libtensorflowlite_c.so";
// The variable that names the one library file to load.
inline constexpr const char* kLibraryOverride = "TESSARON_TFLITE_LIBRARY";

// The calls of the C API the program makes, resolved from the loaded library; each
// member carries the name and type of its function.
struct TfLiteApi {
  decltype(&::TfLiteModelCreate) TfLiteModelCreate;
  decltype(&::TfLiteModelDelete) TfLiteModelDelete;
  decltype(&::TfLiteInterpreterOptionsCreate) TfLiteInterpreterOptionsCreate;
  decltype(&::TfLiteInterpreterOptionsDelete) TfLiteInterpreterOptionsDelete;
  decltype(&::TfLiteInterpreterOptionsSetNumThreads) TfLiteInterpreterOptionsSetNumThreads;
  decltype(&::TfLiteInterpreterCreate) TfLiteInterpreterCreate;
  decltype(&::TfLiteInterpreterDelete) TfLiteInterpreterDelete;
  decltype(&::TfLiteInterpreterAllocateTensors) TfLiteInterpreterAllocateTensors;
  decltype(&::TfLiteInterpreterGetInputTensorCount) TfLiteInterpreterGetInputTensorCount;
  decltype(&::TfLiteInterpreterGetInputTensor) TfLiteInterpreterGetInputTensor;
  decltype(&::TfLiteInterpreterInvoke) TfLiteInterpreterInvoke;
  decltype(&::TfLiteInterpreterGetOutputTensorCount) TfLiteInterpreterGetOutputTensorCount;
  decltype(&::TfLiteInterpreterGetOutputTensor) TfLiteInterpreterGetOutputTensor;
  decltype(&::TfLiteTensorCopyFromBuffer) TfLiteTensorCopyFromBuffer;
  decltype(&::TfLiteTensorCopyToBuffer) TfLiteTensorCopyToBuffer;
};

// Where to look, in order: only the override when one is given (non-empty), else
// beside the executable (when its folder is known), then the loader's search.
std::vector<std::string> library_candidates(const char* override_path,
                                            const std::optional<std::filesystem::path>& executable_folder);

// The API from the first candidate that loads and offers every call. The library stays
// loaded for the life of the process. The error names every candidate with the reason
// it was refused.
prelude::Result<TfLiteApi> load_tflite_api(const std::vector<std::string>& candidates);

// The process-wide API, or why the library could not be loaded. The first call loads it
// from the candidates of TESSARON_TFLITE_LIBRARY and the program's folder; a failure is kept.
const prelude::Result<TfLiteApi>& tflite_api();

}  // namespace tessaron::device::shared::tflite
