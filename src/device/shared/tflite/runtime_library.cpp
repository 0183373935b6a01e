/*
 * Builds a table of TensorFlow Lite function pointers from a shared library opened at run time. A
 * call to tflite_api goes through g_api to set_up_api, which makes the candidate list and passes
 * it on with load_from as the way to try one file. load_from accepts a file only if bind fills the
 * whole table. Success and failure travel in the same Result, so callers must test it before using
 * a pointer.
 */
#include "device/shared/tflite/runtime_library.hpp"

#include <dlfcn.h>

#include <cstdlib>
#include <memory>
#include <type_traits>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "device/shared/runtime_library/library_search.hpp"
#include "prelude/process_wide.hpp"

namespace tessaron::device::shared::tflite {
namespace {

// Resolves every member of the API; the names of the calls the library lacks, if any.
std::vector<std::string> bind(void* library, TfLiteApi& api) {
  std::vector<std::string> missing;
  const auto resolve = [&](auto& slot, const char* name) {
    // dlsym returns an untyped address, so the cast takes the slot's own type from TfLiteApi;
    // nothing checks that the library's function really has that signature. A null slot is noted
    // and the search goes on, so one error can list all the missing names.
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(::dlsym(library, name));
    if (slot == nullptr) missing.emplace_back(name);
  };
  // Each member of TfLiteApi needs its line here: one without a line would stay null and not be
  // reported as missing.
  resolve(api.TfLiteModelCreate, "TfLiteModelCreate");
  resolve(api.TfLiteModelDelete, "TfLiteModelDelete");
  resolve(api.TfLiteInterpreterOptionsCreate, "TfLiteInterpreterOptionsCreate");
  resolve(api.TfLiteInterpreterOptionsDelete, "TfLiteInterpreterOptionsDelete");
  resolve(api.TfLiteInterpreterOptionsSetNumThreads, "TfLiteInterpreterOptionsSetNumThreads");
  resolve(api.TfLiteInterpreterCreate, "TfLiteInterpreterCreate");
  resolve(api.TfLiteInterpreterDelete, "TfLiteInterpreterDelete");
  resolve(api.TfLiteInterpreterAllocateTensors, "TfLiteInterpreterAllocateTensors");
  resolve(api.TfLiteInterpreterGetInputTensorCount, "TfLiteInterpreterGetInputTensorCount");
  resolve(api.TfLiteInterpreterGetInputTensor, "TfLiteInterpreterGetInputTensor");
  resolve(api.TfLiteInterpreterInvoke, "TfLiteInterpreterInvoke");
  resolve(api.TfLiteInterpreterGetOutputTensorCount, "TfLiteInterpreterGetOutputTensorCount");
  resolve(api.TfLiteInterpreterGetOutputTensor, "TfLiteInterpreterGetOutputTensor");
  resolve(api.TfLiteTensorCopyFromBuffer, "TfLiteTensorCopyFromBuffer");
  resolve(api.TfLiteTensorCopyToBuffer, "TfLiteTensorCopyToBuffer");
  return missing;
}

prelude::Result<TfLiteApi> load_from(const std::string& candidate) {
  auto opened = runtime_library::open_library(candidate);
  if (!opened.ok()) return opened.error();
  void* library = opened.value();
  TfLiteApi api{};
  auto missing = bind(library, api);
  if (!missing.empty()) {
    ::dlclose(library);
    // If only TfLiteTensorCopyToBuffer were absent, the message would end in "(no
    // TfLiteTensorCopyToBuffer)". The half-filled table is dropped with the closed handle.
    return prelude::make_error("{}: not a TensorFlow Lite C library (no {})", candidate, fmt::join(missing, ", "));
  }
  return api;  // the handle is kept open on purpose: the calls live in the library
}

std::shared_ptr<const prelude::Result<TfLiteApi>> set_up_api() {
  // getenv gives null when the variable is unset, which counts as no override.
  return std::make_shared<const prelude::Result<TfLiteApi>>(
      load_tflite_api(library_candidates(std::getenv(kLibraryOverride), runtime_library::program_folder())));
}

prelude::ProcessWide<const prelude::Result<TfLiteApi>> g_api{set_up_api};

}  // namespace

std::vector<std::string> library_candidates(const char* override_path,
                                            const std::optional<std::filesystem::path>& executable_folder) {
  return runtime_library::library_candidates(override_path, executable_folder, kLibraryFileName, kLibraryFileName);
}

prelude::Result<TfLiteApi> load_tflite_api(const std::vector<std::string>& candidates) {
  return runtime_library::load_first<TfLiteApi>(candidates, "TensorFlow Lite", kLibraryFileName, load_from);
}

const prelude::Result<TfLiteApi>& tflite_api() { return *g_api.handle(); }

}  // namespace tessaron::device::shared::tflite
