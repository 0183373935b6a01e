#pragma once
// Splits the byte stream of a port into frames at each 0x00. Pure code: no I/O.
#include <span>
#include <vector>

#include "serial_device/communicator/bytes.hpp"

namespace tessaron::serial_device::communicator {

inline constexpr std::size_t kMaxReadLength = 512;
inline constexpr std::size_t kMaxPendingLength = 1024;

class FrameSplitter {
 public:
  struct Split {
    bool oversized = false;      // the read was thrown away whole
    std::vector<Bytes> frames;   // complete frames, each ending in its 0x00
  };

  // One read's bytes; the start of an incomplete frame is kept for the next read.
  Split feed(std::span<const std::uint8_t> bytes);

  const Bytes& pending() const { return pending_; }

 private:
  Bytes pending_;
};

}  // namespace tessaron::serial_device::communicator
