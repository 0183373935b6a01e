/*
 * Unpacks an in-memory zip archive in two passes over one open libzip handle. The first pass turns
 * the entries into a checked list or refuses the archive; the second walks that list in archive
 * order, making folders and streaming files. Announced sizes are summed in the first pass and real
 * output is counted in the second, both against the same limit. A failure in the second pass
 * leaves what was already written, so the caller has to clear the folder, as prepare_installer
 * does.
 */
#include "app/updater/zip_unpack.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "prelude/debug_form.hpp"

namespace tessaron::app::updater {
namespace {

namespace fs = std::filesystem;
using prelude::make_error;
using prelude::Result;

// zip_discard closes the archive without trying to write changes back, and releases the source the
// archive owns.
struct DiscardArchive {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct CloseEntry {
  void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};
using ArchivePtr = std::unique_ptr<zip_t, DiscardArchive>;
using EntryPtr = std::unique_ptr<zip_file_t, CloseEntry>;

// What the second pass needs of an entry: the index reopens it in the archive, and the name has
// passed the containment check and lost a folder's trailing '/'.
struct PlannedEntry {
  zip_uint64_t index = 0;
  std::string name;
  bool is_folder = false;
  bool is_executable = false;
};

std::string shown(std::string_view name) { return prelude::debug_form(name); }

Result<void> os_error(std::string_view what, std::string_view name) {
  return make_error("cannot {} {}: {}", what, shown(name), std::strerror(errno));
}

prelude::Error too_many_bytes(const UnpackLimits& limits) {
  return make_error("the package unpacks to more than {} bytes", limits.max_unpacked_bytes);
}

// The file type and permission bits an archive made on a Unix system records; 0 otherwise.
mode_t unix_mode(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return 0;
  // Unix archives keep the mode in the upper 16 bits: 0x81ED0000 >> 16 is 0x81ED, octal 0100755, a
  // regular file with permissions 0755.
  return system == ZIP_OPSYS_UNIX ? static_cast<mode_t>(attributes >> 16) : 0;
}

// Checks every entry before anything is written, so a refused archive leaves the folder empty.
Result<std::vector<PlannedEntry>> plan(zip_t* archive, const UnpackLimits& limits) {
  zip_int64_t count = zip_get_num_entries(archive, 0);
  // The sign is tested first, because a negative count cast to unsigned would turn into a huge
  // number.
  if (count < 0 || static_cast<zip_uint64_t>(count) > limits.max_entries) {
    return make_error("the package holds more than {} entries", limits.max_entries);
  }
  std::vector<PlannedEntry> planned;
  std::uint64_t announced = 0;
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    zip_stat_t stat;
    // ZIP_FL_ENC_RAW returns the name's bytes as stored, without conversion. The valid bits tell
    // which fields of stat libzip has filled in.
    if (zip_stat_index(archive, i, ZIP_FL_ENC_RAW, &stat) != 0 || (stat.valid & ZIP_STAT_NAME) == 0) {
      return make_error("the package's entry {} cannot be read: {}", i, zip_strerror(archive));
    }
    std::string name = stat.name;
    if (!is_contained_entry_name(name)) {
      return make_error("the package entry {} would land outside the folder", shown(name));
    }
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && stat.encryption_method != ZIP_EM_NONE) {
      return make_error("the package entry {} is encrypted", shown(name));
    }
    mode_t mode = unix_mode(archive, i);
    mode_t type = mode & S_IFMT;
    // Type 0 means that no Unix file type is recorded; such an entry is told apart as file or
    // folder by its name alone.
    if (type != 0 && type != S_IFREG && type != S_IFDIR) {
      return make_error("the package entry {} is a link or a special file", shown(name));
    }
    if ((stat.valid & ZIP_STAT_SIZE) != 0) {
      // Subtracting avoids an overflow that adding could cause, and cannot wrap because announced
      // never exceeds the limit. With a limit of 100 and 70 announced, a size of 40 is refused as
      // 40 > 30.
      if (stat.size > limits.max_unpacked_bytes - announced) return too_many_bytes(limits);
      announced += stat.size;
    }
    // Either sign is enough, a trailing '/' or the recorded type. The slash is then dropped so
    // that both forms yield the same path.
    bool is_folder = name.back() == '/' || type == S_IFDIR;
    if (is_folder && name.back() == '/') name.pop_back();
    planned.push_back({i, std::move(name), is_folder, (mode & S_IXUSR) != 0});
  }
  return planned;
}

// Makes the folders down to relative inside root; all of them come from checked names.
Result<void> make_folders(const fs::path& root, const fs::path& relative) {
  fs::path at = root;
  // For "a/b" this makes root/a and then root/a/b. An empty relative path, the parent of a
  // top-level file, makes nothing.
  for (const auto& part : relative) {
    at /= part;
    if (::mkdir(at.c_str(), 0700) == 0) continue;
    struct stat existing;
    // Several entries may share a folder, so an existing one is accepted, but only a real
    // directory: lstat does not follow a link.
    if (errno == EEXIST && ::lstat(at.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) continue;
    return os_error("create the folder", at.string());
  }
  return {};
}

Result<void> write_all(int fd, const char* data, std::size_t size, std::string_view name) {
  while (size > 0) {
    // write may take fewer bytes than asked, so the loop moves on by what was taken.
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return os_error("write", name);
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return {};
}

// Streams one entry into a new file, counting the bytes that come out of the whole archive.
Result<void> extract(zip_t* archive, const PlannedEntry& entry, const fs::path& folder, const UnpackLimits& limits,
                     std::uint64_t& unpacked) {
  EntryPtr source(zip_fopen_index(archive, entry.index, 0));
  if (!source) return make_error("cannot open the package entry {}: {}", shown(entry.name), zip_strerror(archive));
  fs::path target = folder / entry.name;
  // O_EXCL makes a second entry with the same name fail instead of replacing the first.
  int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, entry.is_executable ? 0700 : 0600);
  if (fd < 0) return os_error("create", entry.name);
  Result<void> written;
  char buffer[64 * 1024];
  for (;;) {
    zip_int64_t n = zip_fread(source.get(), buffer, sizeof buffer);
    if (n < 0) {
      written = make_error("cannot read the package entry {}: {}", shown(entry.name), zip_file_strerror(source.get()));
      break;
    }
    if (n == 0) break;
    // The counter is shared by all entries and checked before the write, so no bytes beyond the
    // limit reach the disk even when an entry announced a smaller size or none.
    unpacked += static_cast<std::uint64_t>(n);
    if (unpacked > limits.max_unpacked_bytes) {
      written = too_many_bytes(limits);
      break;
    }
    written = write_all(fd, buffer, static_cast<std::size_t>(n), entry.name);
    if (!written) break;
  }
  if (written && ::fsync(fd) != 0) written = os_error("write", entry.name);
  // close runs in every case to free the descriptor; its failure is reported only if no earlier
  // error is held.
  if (::close(fd) != 0 && written) written = os_error("write", entry.name);
  return written;
}

}  // namespace

bool is_contained_entry_name(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
  // Only one trailing '/' is removed: "a/" passes as "a", while "a//" leaves an empty part and is
  // refused.
  if (name.back() == '/') name.remove_suffix(1);
  while (true) {
    auto slash = name.find('/');
    // Each round checks one part. "a/../b" passes "a" and fails at ".."; at the last part slash is
    // npos and substr takes the rest.
    std::string_view part = name.substr(0, slash);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) return true;
    name.remove_prefix(slash + 1);
  }
}

Result<void> unpack_zip(std::string_view bytes, const fs::path& folder, UnpackLimits limits) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the buffer. It reads from bytes directly, so these must outlive
  // the archive.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  ArchivePtr archive(source != nullptr ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr);
  if (!archive) {
    // The reason is copied first, because zip_error_fini may free the text it points to.
    std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    // The archive takes over the source only when opening succeeds; after a failure it still has
    // to be freed here.
    if (source != nullptr) zip_source_free(source);
    return make_error("the package is not a readable zip archive: {}", reason);
  }
  zip_error_fini(&error);

  auto planned = plan(archive.get(), limits);
  if (!planned) return planned.error();
  std::uint64_t unpacked = 0;
  for (const PlannedEntry& entry : planned.value()) {
    fs::path relative(entry.name);
    // Parent folders are made for files too, since an archive need not list them as entries.
    auto folders = make_folders(folder, entry.is_folder ? relative : relative.parent_path());
    if (!folders) return folders;
    if (entry.is_folder) continue;
    auto extracted = extract(archive.get(), entry, folder, limits, unpacked);
    if (!extracted) return extracted;
  }
  return {};
}

}  // namespace tessaron::app::updater
