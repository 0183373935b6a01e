#pragma once
// The search for a library that the program loads at run time instead of linking: the
// one file an override names, else the copy the build places beside the executable,
// then the system loader's search.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "prelude/result.hpp"

namespace tessaron::device::shared::runtime_library {

// The folder of the running program, where the build places the libraries.
std::optional<std::filesystem::path> program_folder();

// Where to look, in order: only the override when one is given (non-empty), else
// `file_name` beside the executable (when its folder is known), then `loader_name`
// through the loader's search.
std::vector<std::string> library_candidates(const char* override_path,
                                            const std::optional<std::filesystem::path>& executable_folder,
                                            std::string_view file_name, std::string_view loader_name);

// Opens one candidate with all its symbols bound now and kept to itself, once it has
// passed the checks of library_check.hpp (the probe beside the program, within the trial
// load's limit); the check's or the loader's reason when it cannot. The caller closes the handle only if it refuses the library.
prelude::Result<void*> open_library(const std::string& candidate);

// Tries `load` on each candidate in order and gives the first success; else an error
// "cannot load the {title} library ({file_name}): " with every candidate's reason.
template <class T>
prelude::Result<T> load_first(const std::vector<std::string>& candidates, std::string_view title,
                              std::string_view file_name,
                              const std::function<prelude::Result<T>(const std::string&)>& load) {
  std::string reasons;
  for (const auto& candidate : candidates) {
    auto loaded = load(candidate);
    if (loaded.ok()) return loaded;
    reasons += (reasons.empty() ? "" : "; ") + loaded.error().message;
  }
  return prelude::make_error("cannot load the {} library ({}): {}", title, file_name, reasons);
}

}  // namespace tessaron::device::shared::runtime_library
