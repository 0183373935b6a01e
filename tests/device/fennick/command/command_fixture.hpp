/*
 * Gives the command tests a device built from its parts, with no task running, so each command's
 * effect can be read straight after the call. Requests sent to the link end up in a record shared
 * with the test, and queued events are read back as tags.
 */
#pragma once
// A first-generation device with a recording link, for the command bodies.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "device/fennick/device_task.hpp"
#include "device/shared/handheld_controller/fake_link.hpp"

namespace tessaron::device::fennick::command {

class CommandBody : public ::testing::Test {
 protected:
  CommandBody()
      : device(new_fennick_device_parts(
            "DEV1", std::make_shared<prelude::MutexLocked<FennickContext>>(new_fennick_context("DEV1")))) {
    *device.link->lock() = std::make_unique<testing::FakeLink>(link);
  }

  // The tags the commands queued, oldest first.
  std::vector<std::uint8_t> queued_tags() {
    // Reads without removing: tags from earlier commands stay until a test clears the queue.
    std::vector<std::uint8_t> tags;
    for (const auto& entry : *device.events->lock()) tags.push_back(entry.tag);
    return tags;
  }
  // The lock is released on return, so a command called next can take it.
  FennickContext& context() { return *device.context->lock(); }  // tests run on one thread
  void connect(bool is_left, shared::handheld_controller::version::ConnectionStatus status =
                                 shared::handheld_controller::version::ConnectionStatus::Connected) {
    context().hand(is_left).device.connection = status;
  }

  static constexpr std::uint8_t kPersist = static_cast<std::uint8_t>(FennickEventTag::PersistConfig);

  std::shared_ptr<testing::FakeLinkRecord> link = std::make_shared<testing::FakeLinkRecord>();
  FennickDeviceParts device;
};

}  // namespace tessaron::device::fennick::command
