#pragma once
// The machine's serial ports change only when a tty device is added or removed, and each
// such change gives the device's entry in the tty class folder (/sys/class/tty) a new
// inode. A listing of that folder, names and inodes, is a few system calls where a full
// enumeration reads every tty's attributes; the watcher asks five times a second, so the
// last enumeration is kept for as long as the folder is unchanged.
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "prelude/result.hpp"
#include "serial_device/communicator/port_listing.hpp"

namespace tessaron::serial_device::communicator {

class PortListingCache {
 public:
  using Enumerate = std::function<prelude::Result<std::vector<RawSerialPort>>()>;

  PortListingCache(std::filesystem::path class_dir, Enumerate enumerate)
      : class_dir_(std::move(class_dir)), enumerate_(std::move(enumerate)) {}

  // The last enumeration while the folder is unchanged, else a new one. A folder that
  // cannot be read enumerates every time; a failed enumeration is not kept.
  prelude::Result<std::vector<RawSerialPort>> ports();

 private:
  using Entries = std::vector<std::pair<std::string, ino_t>>;
  std::optional<Entries> read_entries() const;

  std::filesystem::path class_dir_;
  Enumerate enumerate_;
  std::mutex mutex_;
  std::optional<Entries> entries_;
  std::vector<RawSerialPort> ports_;
};

}  // namespace tessaron::serial_device::communicator
