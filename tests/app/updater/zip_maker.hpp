#pragma once
// Builds zip archives in memory for the tests, entries named and typed at will
// (also names and file types that a careful archiver would never write).
#include <sys/stat.h>
#include <zip.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessaron::app::updater::testing {

struct ZipEntry {
  std::string name;
  std::string content;
  std::optional<mode_t> unix_mode;  // type and permission bits; none: recorded as made on no Unix system
};

inline std::string make_zip(const std::vector<ZipEntry>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (target == nullptr) throw std::runtime_error("zip_source_buffer_create failed");
  zip_source_keep(target);  // the written archive stays readable after zip_close
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  if (archive == nullptr) throw std::runtime_error(zip_error_strerror(&error));
  for (const auto& entry : entries) {
    zip_source_t* data = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
    zip_int64_t index = zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_RAW);
    if (index < 0) throw std::runtime_error(zip_strerror(archive));
    zip_uint8_t system = entry.unix_mode ? ZIP_OPSYS_UNIX : ZIP_OPSYS_DOS;
    zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, system,
                                     entry.unix_mode ? static_cast<zip_uint32_t>(*entry.unix_mode) << 16 : 0);
  }
  if (zip_close(archive) != 0) throw std::runtime_error(zip_strerror(archive));

  std::string bytes;
  if (zip_source_open(target) != 0) throw std::runtime_error("zip_source_open failed");
  char buffer[4096];
  for (zip_int64_t n; (n = zip_source_read(target, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(n));
  zip_source_close(target);
  zip_source_free(target);
  zip_error_fini(&error);
  return bytes;
}

}  // namespace tessaron::app::updater::testing
