#pragma once
// Files the build names for a test or a benchmark by their path from its executable's
// folder (tessaron_path_definitions in cmake/TessaronModules.cmake): made whole here at run
// time, so that no compile command holds the folder the tree was cloned to.
#include <filesystem>
#include <string>

namespace tessaron::test_support {

inline std::string beside_executable(const char* relative) {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / relative).lexically_normal().string();
}

}  // namespace tessaron::test_support
