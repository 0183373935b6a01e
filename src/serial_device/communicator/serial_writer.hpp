#pragma once
// The one ordered writer of a port. Each flush hands over one batch of packets; batches go
// out whole and in the order they were handed over, one frame after the other, so the frames
// of one port are never reordered or interleaved.
#include <deque>
#include <memory>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "serial_device/communicator/bytes.hpp"
#include "serial_device/communicator/port_channel.hpp"

namespace tessaron::serial_device::communicator {

class SerialWriter : public std::enable_shared_from_this<SerialWriter> {
 public:
  explicit SerialWriter(std::shared_ptr<PortChannel> channel);

  // From any thread; returns at once. The batch is queued behind the earlier ones.
  void send(std::vector<Bytes> packets);

 private:
  // On the strand: writes batches until the queue is empty, then ends.
  boost::asio::awaitable<void> drain(std::shared_ptr<SerialWriter> keep_alive);
  boost::asio::awaitable<void> write_batch(const std::vector<Bytes>& packets);

  std::shared_ptr<PortChannel> channel_;
  // Both only touched on the port's strand.
  std::deque<std::vector<Bytes>> batches_;
  bool draining_ = false;
};

}  // namespace tessaron::serial_device::communicator
