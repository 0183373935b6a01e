#pragma once
// The serial link of a device: packets that the port's reader decoded, requests to the
// port's ordered writer. Dropping it drops the SerialDevice, which stops the reader.
#include <memory>
#include <vector>

#include "device/shared/handheld_controller/handler.hpp"
#include "prelude/locked.hpp"
#include "serial_device/communicator/serial_device.hpp"

namespace tessaron::device::shared::handheld_controller::handler::serial {

using SharedPacketQueue = std::shared_ptr<prelude::MutexLocked<std::vector<HandheldControllerPacket>>>;

class SerialHandler final : public HandheldControllerHandler {
 public:
  // Has the device's reader decode each read's payloads and queue the packets here
  // (on the reader's strand: the inbox lock, then the queue's).
  explicit SerialHandler(serial_device::communicator::SerialDevice device);

  bool is_alive() override;
  std::vector<HandheldControllerPacket> receive_packets() override;
  void push_request(HandheldControllerRequest request) override;
  // Hands the queued requests to the port's writer as one batch and returns at once.
  void flush_requests() override;

 private:
  std::vector<HandheldControllerRequest> pending_;
  SharedPacketQueue packets_;
  serial_device::communicator::SerialDevice device_;
};

}  // namespace tessaron::device::shared::handheld_controller::handler::serial
