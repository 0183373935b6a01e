// The tracker kit's pairing command through the dispatcher, against the process-wide registry.
#include <gtest/gtest.h>

#include "command/orbisk_commands.hpp"

#include "device/device_manager.hpp"
#include "harness.hpp"

namespace tessaron::command {
namespace {

using testing::ok;

// Checks the pairing command in three situations: no kit in the registry, a kit whose dongle is
// full, and the same kit after a slot is freed. RecordingLink stands in for the dongle and notes
// each mode it is asked for, and TearDown takes the kit out of the registry again.
class RecordingLink final : public device::orbisk::OrbiskDongleLink {
 public:
  void request_pairing(std::uint8_t mode) override { modes.push_back(mode); }
  std::vector<std::uint8_t> modes;
};

class OrbiskCommands : public ::testing::Test {
 protected:
  void TearDown() override { registry().orbisk.reset(); }
  static device::DeviceList& registry() { return *device::device_manager()->lock()->devices->lock(); }

  testing::Harness harness{orbisk_command_bindings()};
};

TEST_F(OrbiskCommands, WithoutATrackerKitTheAnswerIsNull) {
  EXPECT_EQ(harness.invoke("orbisk_request_pairing"), ok("null"));
}

TEST_F(OrbiskCommands, AKitAnswersWhetherADongleWithAFreeSlotWasAsked) {
  auto kit = std::make_shared<device::orbisk::OrbiskTrackerKit>();
  auto link = std::make_shared<RecordingLink>();
  // Both tracker slots are taken, so the first call finds no dongle to ask and answers false.
  kit->set.lock()->dongles = {device::OrbiskDongle{"D1", "T1", "T2"}};
  kit->links.lock()->emplace("D1", link);
  registry().orbisk = kit;
  EXPECT_EQ(harness.invoke("orbisk_request_pairing"), ok("false"));
  kit->set.lock()->dongles[0].tracker2.reset();
  EXPECT_EQ(harness.invoke("orbisk_request_pairing"), ok("true"));
  // A single entry after two calls shows that the full dongle was not asked.
  EXPECT_EQ(link->modes, std::vector<std::uint8_t>{1});
}

}  // namespace
}  // namespace tessaron::command
