/*
 * Cuts reads into zero-terminated frames and carries an unfinished tail over to the next read.
 */
#include "serial_device/communicator/frame_splitter.hpp"

#include <algorithm>

namespace tessaron::serial_device::communicator {

FrameSplitter::Split FrameSplitter::feed(std::span<const std::uint8_t> bytes) {
  Split split;
  if (bytes.size() > kMaxReadLength) {
    // The kept tail stays untouched and joins the next accepted read.
    split.oversized = true;
    return split;
  }
  if (pending_.size() > kMaxPendingLength) pending_.clear();

  auto start = bytes.begin();
  for (auto zero = std::find(start, bytes.end(), 0); zero != bytes.end(); zero = std::find(start, bytes.end(), 0)) {
    Bytes frame;
    // Only the first frame continues the tail: pending 02 and read 01 00 03 give frame 02 01 00
    // and leave 03.
    if (split.frames.empty()) frame = std::move(pending_);
    frame.insert(frame.end(), start, zero + 1);
    split.frames.push_back(std::move(frame));
    start = zero + 1;
  }
  if (split.frames.empty()) {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  } else {
    pending_.assign(start, bytes.end());
  }
  return split;
}

}  // namespace tessaron::serial_device::communicator
