/*
 * Builds the ordered list of places to look for a library and opens one candidate from it. Opening
 * goes from the cheapest and least risky step to the real one: file check, trial load in a child,
 * then dlopen here.
 */
#include "device/shared/runtime_library/library_search.hpp"

#include <dlfcn.h>

#include "device/shared/runtime_library/library_check.hpp"

namespace tessaron::device::shared::runtime_library {

std::optional<std::filesystem::path> program_folder() {
  std::error_code ec;
  auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Without a folder, library_candidates leaves out the copy beside the program.
  if (ec) return std::nullopt;
  return program.parent_path();
}

prelude::Result<void*> open_library(const std::string& candidate) {
  if (auto checked = check_library_file(candidate); !checked.ok()) return checked.error();
  const auto folder = program_folder();
  const auto probe = folder ? *folder / kProbeFileName : std::filesystem::path(kProbeFileName);
  if (auto tried = trial_load(probe, candidate, kTrialLoadLimit); !tried.ok()) return tried.error();
  void* library = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library != nullptr) return library;
  // Read straight after the failed dlopen, since a later dl call can replace or clear the message.
  const char* reason = ::dlerror();
  return prelude::Error{reason != nullptr ? reason : "unknown error"};
}

std::vector<std::string> library_candidates(const char* override_path,
                                            const std::optional<std::filesystem::path>& executable_folder,
                                            std::string_view file_name, std::string_view loader_name) {
  // The override stands alone, so if it fails to load, no other copy is tried in its place.
  if (override_path != nullptr && *override_path != '\0') return {override_path};
  std::vector<std::string> candidates;
  if (executable_folder) candidates.push_back((*executable_folder / file_name).string());
  // A name without a slash makes dlopen search its own paths, and check_library_file passes it
  // unread.
  candidates.emplace_back(loader_name);
  return candidates;
}

}  // namespace tessaron::device::shared::runtime_library
