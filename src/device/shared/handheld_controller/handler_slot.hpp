#pragma once
// The mutex-guarded holder of a device's link; set-up puts the serial link in place of
// the placeholder it starts with.
#include <memory>

#include "device/shared/handheld_controller/handler.hpp"
#include "prelude/locked.hpp"

namespace tessaron::device::shared::handheld_controller {

using HandlerSlot = prelude::MutexLocked<std::unique_ptr<HandheldControllerHandler>>;
using SharedHandlerSlot = std::shared_ptr<HandlerSlot>;

// Alive, receives nothing, drops every request.
class PlaceholderHandler final : public HandheldControllerHandler {
 public:
  bool is_alive() override { return true; }
  std::vector<HandheldControllerPacket> receive_packets() override { return {}; }
  void push_request(HandheldControllerRequest) override {}
  void flush_requests() override {}
};

inline SharedHandlerSlot new_shared_mutex_slot() {
  return std::make_shared<HandlerSlot>(std::make_unique<PlaceholderHandler>());
}

}  // namespace tessaron::device::shared::handheld_controller
