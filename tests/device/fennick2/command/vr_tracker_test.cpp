/*
 * Checks the tracker commands by the requests they queue for the driver in the context. A request
 * names a hand by its vr_device_index, so a command for a hand without one queues nothing. Pairing
 * also has a state of its own, which has to be Idle before a start is accepted. The queue is not
 * drained here, so positions in it count from the start of the test.
 */
#include "device/fennick2/command/vr_tracker.hpp"

#include "device/fennick2/command/command_fixture.hpp"

namespace tessaron::device::fennick2::command {
namespace {

class VrTrackerCommands : public CommandBody {
 protected:
  const auto& queued() { return context().vr_requests; }
};

TEST_F(VrTrackerCommands, APairingStartsOnlyFromIdleForAHandTheDriverKnows) {
  EXPECT_FALSE(start_pairing_vr_tracker(device, true));  // no index yet
  context().left.vr_device_index = 3;
  // Paired and Failed block a new start just as a running pairing does, even with an index set. A
  // refusal leaves the state alone, so end_pairing_vr_tracker has to bring it back to Idle first.
  for (auto state : {VrTrackerPairingState::PairingRight, VrTrackerPairingState::Paired, VrTrackerPairingState::Failed}) {
    context().state.vr_tracker_pairing = state;
    EXPECT_FALSE(start_pairing_vr_tracker(device, true));
    EXPECT_EQ(context().state.vr_tracker_pairing, state);
  }
  EXPECT_TRUE(queued().empty());
  end_pairing_vr_tracker(device);
  EXPECT_EQ(context().state.vr_tracker_pairing, VrTrackerPairingState::Idle);
  EXPECT_TRUE(queued().empty());  // ending tells the driver nothing
  EXPECT_TRUE(start_pairing_vr_tracker(device, true));
  EXPECT_EQ(context().state.vr_tracker_pairing, VrTrackerPairingState::PairingLeft);
  ASSERT_EQ(queued().size(), 1u);
  // The request carries the left hand's index, 3, not a left or right flag.
  EXPECT_EQ(queued()[0].tracker_request().start_pairing(), 3u);
  EXPECT_TRUE(queued_tags().empty());
}

TEST_F(VrTrackerCommands, PairingATrackerNamesTheOtherHand) {
  pair_vr_tracker(device, false, "LHR-1");  // no index: dropped
  EXPECT_TRUE(queued().empty());
  context().right.vr_device_index = 5;
  pair_vr_tracker(device, false, "LHR-1");
  // Unpairing sends the same kind of request with an empty tracker id.
  unpair_vr_tracker(device, false);
  ASSERT_EQ(queued().size(), 2u);
  for (const auto& [request, tracker] : {std::pair{queued()[0], "LHR-1"}, {queued()[1], ""}}) {
    EXPECT_EQ(request.set_paired_tracker().device_index(), 5u);
    EXPECT_EQ(request.set_paired_tracker().tracker_id(), tracker);
    // The index is that of the right hand, 5, but the serial is the left hand's.
    EXPECT_EQ(request.set_paired_tracker().serial_number(), "DEV1_LEFT");
  }
}

TEST_F(VrTrackerCommands, TheTrackerQueryUsesTheLeftIndexWhenThereIsOne) {
  get_paired_trackers(device);
  EXPECT_TRUE(queued().empty());
  // With no left index, the query falls back to the right one, 7. Once the left has 4, that is
  // used although the right still has its own. Both serials go out either way.
  context().right.vr_device_index = 7;
  get_paired_trackers(device);
  context().left.vr_device_index = 4;
  get_paired_trackers(device);
  ASSERT_EQ(queued().size(), 2u);
  for (const auto& [request, index] : {std::pair{queued()[0], 7u}, {queued()[1], 4u}}) {
    const auto& query = request.tracker_request().paired_trackers_query();
    EXPECT_EQ(query.device_index(), index);
    EXPECT_EQ(query.left_serial(), "DEV1_LEFT");
    EXPECT_EQ(query.right_serial(), "DEV1_RIGHT");
  }
}

TEST_F(VrTrackerCommands, PositionAdjustmentsGoOutForAHandWithAnIndexOnly) {
  // These two are dropped, not held back until an index arrives: the count below is 5, not 7.
  controller_position_adjustment_reset(device, true);
  controller_position_adjustment_detail(device, true, 1.0f, 1.0f, 1.0f);
  EXPECT_TRUE(queued().empty());
  context().left.vr_device_index = 2;
  controller_position_adjustment_reset(device, true);
  controller_position_adjustment_manual(device, true, true);
  controller_position_adjustment_manual(device, true, false);
  controller_position_adjustment_manual_cancel(device, true);
  controller_position_adjustment_detail(device, true, 0.01f, -0.02f, 0.0f);
  controller_position_adjustment_reset(device, false);  // the right hand has no index
  ASSERT_EQ(queued().size(), 5u);
  for (const auto& request : queued()) EXPECT_EQ(request.controller_position_adjustment().device_index(), 2u);
  EXPECT_TRUE(queued()[0].controller_position_adjustment().has_reset());
  // Presence is checked separately because the value here is 0, which an unset number would also
  // read as.
  EXPECT_TRUE(queued()[1].controller_position_adjustment().has_manual());
  // Manual adjustment goes out as a number: 0 for true, 1 for false and 2 for cancel.
  EXPECT_EQ(queued()[1].controller_position_adjustment().manual(), 0);
  EXPECT_EQ(queued()[2].controller_position_adjustment().manual(), 1);
  EXPECT_EQ(queued()[3].controller_position_adjustment().manual(), 2);
  const auto& detail = queued()[4].controller_position_adjustment().detail();
  // The offsets pass through unchanged, sign included, so exact comparison works.
  EXPECT_EQ((std::array{detail.x(), detail.y(), detail.z()}), (std::array{0.01f, -0.02f, 0.0f}));
  EXPECT_TRUE(queued_tags().empty());
}

}  // namespace
}  // namespace tessaron::device::fennick2::command
