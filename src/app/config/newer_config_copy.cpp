/*
 * Keeps a newer version's configuration beside the original by trying a series of names. For each
 * one, keep_newer_config writes the copy if the name is free, answers the existing file if
 * holds_same_config finds it equal, and otherwise moves on. A failed lookup or write ends the
 * search at once.
 */
#include "app/config/newer_config_copy.hpp"

#include <fstream>
#include <iterator>
#include <string>

#include "app/file_io/atomic_write.hpp"
#include "config_entity/history/pre_migration_copy.hpp"

namespace tessaron::app::config {
namespace {

// More would mean something rewrites the file in a loop; stop rather than fill the folder.
constexpr int kMaxCopies = 100;

bool holds_same_config(const std::filesystem::path& path, const ConfigFile& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Compares parsed contents, not bytes, so a copy that differs only in line feeds or "\r\n"
  // endings still counts as the same.
  const auto existing = parse_config_file_text(text);
  return in && existing && existing.value() == file;
}

}  // namespace

prelude::Result<std::filesystem::path> keep_newer_config(const std::filesystem::path& config_path,
                                                         const ConfigFile& file) {
  const auto first = config_entity::history::pre_migration_copy_path(config_path, file.version);
  for (int n = 0; n < kMaxCopies; ++n) {
    std::filesystem::path candidate = first;
    if (n != 0) candidate += "." + std::to_string(n);
    std::error_code error;
    // symlink_status does not follow links, so a dangling link counts as a taken name. The type is
    // tested before the error code because a missing file may set one too.
    if (std::filesystem::symlink_status(candidate, error).type() == std::filesystem::file_type::not_found) {
      auto written = file_io::write_file_atomically(candidate, config_file_text(file.version, file.body));
      if (!written) return written.error();
      return candidate;
    }
    if (error) return prelude::make_error("{}: {}", candidate.string(), error.message());
    if (holds_same_config(candidate, file)) return candidate;
  }
  return prelude::make_error("no free name beside {} for a copy of version {}", config_path.string(), file.version);
}

}  // namespace tessaron::app::config
