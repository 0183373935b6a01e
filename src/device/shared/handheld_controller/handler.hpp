#pragma once
// A device's link to its dongle. The device task, the ticker and the commands call it
// only while holding the device's link-holder mutex.
#include <vector>

#include "device/shared/handheld_controller/packet.hpp"
#include "device/shared/handheld_controller/request.hpp"

namespace tessaron::device::shared::handheld_controller {

class HandheldControllerHandler {
 public:
  virtual ~HandheldControllerHandler() = default;
  // False once the link can no longer reach the dongle.
  virtual bool is_alive() = 0;
  // The packets received since the last call, oldest first.
  virtual std::vector<HandheldControllerPacket> receive_packets() = 0;
  // Queues the request; nothing is sent yet.
  virtual void push_request(HandheldControllerRequest request) = 0;
  // Sends everything queued, in order.
  virtual void flush_requests() = 0;
};

}  // namespace tessaron::device::shared::handheld_controller
