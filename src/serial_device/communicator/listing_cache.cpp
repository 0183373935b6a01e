/*
 * Repeats the costly port enumeration only when the names or inode numbers in a class folder have
 * changed.
 */
#include "serial_device/communicator/listing_cache.hpp"

#include <dirent.h>

#include <algorithm>
#include <memory>

namespace tessaron::serial_device::communicator {
namespace {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

std::optional<PortListingCache::Entries> PortListingCache::read_entries() const {
  std::unique_ptr<DIR, DirCloser> dir(::opendir(class_dir_.c_str()));
  if (!dir) return std::nullopt;
  Entries entries;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") entries.emplace_back(std::string(name), entry->d_ino);
  }
  // readdir promises no order, and the comparison needs one.
  std::sort(entries.begin(), entries.end());
  return entries;
}

prelude::Result<std::vector<RawSerialPort>> PortListingCache::ports() {
  std::lock_guard lock(mutex_);
  auto entries = read_entries();
  // An unreadable folder must not match an empty cache, hence the first test.
  if (entries && entries == entries_) return ports_;
  // Cleared first, so a failed enumeration is tried again next time. Entries were read before
  // enumerating, so a change in between shows up on the next call.
  entries_.reset();
  auto enumerated = enumerate_();
  if (!enumerated) return enumerated;
  entries_ = std::move(entries);
  ports_ = enumerated.value();
  return enumerated;
}

}  // namespace tessaron::serial_device::communicator
