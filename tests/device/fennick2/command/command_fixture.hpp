/*
 * Builds a device named DEV1 whose link is a FakeLink writing into a record that the test keeps. A
 * test calls a command on the device, then reads the effects through the context, the queued event
 * tags and the link record. Nothing runs in the background here: a test that needs a device cycle
 * or a ticker wake calls it itself.
 */
#pragma once
// A second-generation device with a recording link, for the command bodies.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device/fennick2/command/external_services.hpp"
#include "device/fennick2/device_task.hpp"
#include "device/shared/handheld_controller/fake_link.hpp"

namespace tessaron::device::fennick2::command {

// The external services the binding-set and service tests name.
inline ExternalService process(std::string name) { return {ExternalService::Process{std::move(name)}}; }
inline const ExternalService kVRChat{ExternalService::VRChat{}};
inline const ExternalService kSteamVR{ExternalService::SteamVR{}};

class CommandBody : public ::testing::Test {
 protected:
  CommandBody()
      : device(new_fennick2_device_parts(
            "DEV1", std::make_shared<prelude::MutexLocked<Fennick2Context>>(new_fennick2_context("DEV1")))) {
    *device.link->lock() = std::make_unique<testing::FakeLink>(link);
  }

  // The tags the commands queued, oldest first.
  std::vector<std::uint8_t> queued_tags() {
    // Copies the tags without draining the queue, so a test interested in one call clears the
    // queue before it.
    std::vector<std::uint8_t> tags;
    for (const auto& entry : *device.events->lock()) tags.push_back(entry.tag);
    return tags;
  }
  Fennick2Context& context() { return *device.context->lock(); }  // tests run on one thread
  void connect(bool is_left, shared::handheld_controller::version::ConnectionStatus status =
                                 shared::handheld_controller::version::ConnectionStatus::Connected) {
    // Sets the status field and nothing else; state left by earlier commands stays as it was.
    context().hand(is_left).device.connection = status;
  }

  static constexpr std::uint8_t kPersist = static_cast<std::uint8_t>(Fennick2EventTag::PersistConfig);
  static constexpr std::uint8_t kPersistShared = static_cast<std::uint8_t>(Fennick2EventTag::PersistSharedConfig);

  // Shared with the FakeLink that the constructor moves into the device, so the test can still
  // read what that link received.
  std::shared_ptr<testing::FakeLinkRecord> link = std::make_shared<testing::FakeLinkRecord>();
  Fennick2DeviceParts device;
};

}  // namespace tessaron::device::fennick2::command
