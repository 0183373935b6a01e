// Arbitrary archives unpacked into an empty folder: whatever the entries say, nothing
// lands beside the folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/updater/zip_unpack.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path& sandbox() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "tessaron-fuzz-zip-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return fs::path(pattern);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path into = sandbox() / "into";
  fs::create_directory(into);
  (void)tessaron::app::updater::unpack_zip(std::string_view(reinterpret_cast<const char*>(data), size),
                                                     into, {.max_entries = 16, .max_unpacked_bytes = 1 << 20});
  for (const auto& entry : fs::directory_iterator(sandbox())) {
    if (entry.path() != into) __builtin_trap();  // written beside the folder
  }
  fs::remove_all(into);
  return 0;
}
