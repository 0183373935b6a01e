#pragma once
// The link of a dongle whose port is lent to the flashing tool. Like a detached link it
// receives nothing and drops every request, but it is alive only while the loan lasts:
// once the installer has ended, however it ended, the port watcher takes the port back
// (the device gets a new serial link) or, with the dongle gone, removes the device.
#include <memory>

#include "device/shared/handheld_controller/handler.hpp"

namespace tessaron::device {

class LentPortLink final : public shared::handheld_controller::HandheldControllerHandler {
 public:
  // The loan lasts as long as something holds the token.
  explicit LentPortLink(std::weak_ptr<const void> loan) : loan_(std::move(loan)) {}

  bool is_alive() override { return !loan_.expired(); }
  std::vector<shared::handheld_controller::HandheldControllerPacket> receive_packets() override { return {}; }
  void push_request(shared::handheld_controller::HandheldControllerRequest) override {}
  void flush_requests() override {}

 private:
  std::weak_ptr<const void> loan_;
};

}  // namespace tessaron::device
