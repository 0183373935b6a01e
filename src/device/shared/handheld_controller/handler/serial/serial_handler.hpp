#pragma once
// The serial link of a device: packets from the reader's queue, requests to the port's
// ordered writer. Dropping it drops the SerialDevice, which stops the reader.
#include <vector>

#include "device/shared/handheld_controller/handler.hpp"
#include "serial_device/communicator/serial_device.hpp"

namespace tessaron::device::shared::handheld_controller::handler::serial {

class SerialHandler final : public HandheldControllerHandler {
 public:
  explicit SerialHandler(serial_device::communicator::SerialDevice device);

  bool is_alive() override;
  std::vector<HandheldControllerPacket> receive_packets() override;
  void push_request(HandheldControllerRequest request) override;
  // Hands the queued requests to the port's writer as one batch and returns at once.
  void flush_requests() override;

 private:
  std::vector<HandheldControllerRequest> pending_;
  serial_device::communicator::SerialDevice device_;
};

}  // namespace tessaron::device::shared::handheld_controller::handler::serial
