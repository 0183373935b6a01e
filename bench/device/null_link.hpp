#pragma once
// A dongle link for the device benchmarks: every cycle receives the same packets, and
// requests go nowhere.
#include <vector>

#include "device/shared/handheld_controller/handler_slot.hpp"

namespace tessaron::bench {

namespace hc = device::shared::handheld_controller;

class NullLink final : public hc::HandheldControllerHandler {
 public:
  std::vector<hc::HandheldControllerPacket> packets;
  bool is_alive() override { return true; }
  std::vector<hc::HandheldControllerPacket> receive_packets() override { return packets; }
  void push_request(hc::HandheldControllerRequest) override {}
  void flush_requests() override {}
};

}  // namespace tessaron::bench
