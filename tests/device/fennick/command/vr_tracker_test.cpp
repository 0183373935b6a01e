#include "device/fennick/command/vr_tracker.hpp"

#include "device/external/codec/vr/request_queue.hpp"
#include "device/fennick/command/command_fixture.hpp"

namespace tessaron::device::fennick::command {
namespace {

namespace vr = external::vr;

class VrTrackerCommands : public CommandBody {
 protected:
  const auto& queued() { return context().vr_requests; }
};

TEST_F(VrTrackerCommands, APairingStartsOnlyFromIdleForAHandTheDriverKnows) {
  EXPECT_FALSE(start_pairing_vr_tracker(device, true));  // no index yet
  EXPECT_EQ(context().state.vr_tracker_pairing, VrTrackerPairingState::Idle);
  context().left_runtime.vr_device_index = 3;
  EXPECT_TRUE(start_pairing_vr_tracker(device, true));
  EXPECT_EQ(context().state.vr_tracker_pairing, VrTrackerPairingState::PairingLeft);
  ASSERT_EQ(queued().size(), 1u);
  EXPECT_EQ(queued()[0].tracker_request().start_pairing(), 3u);
  EXPECT_FALSE(start_pairing_vr_tracker(device, true));  // a second start right after
  EXPECT_EQ(queued().size(), 1u);
  for (auto state : {VrTrackerPairingState::PairingRight, VrTrackerPairingState::Paired, VrTrackerPairingState::Failed}) {
    context().state.vr_tracker_pairing = state;
    EXPECT_FALSE(start_pairing_vr_tracker(device, true));
    EXPECT_EQ(context().state.vr_tracker_pairing, state);
    end_pairing_vr_tracker(device);  // from any state
    EXPECT_EQ(context().state.vr_tracker_pairing, VrTrackerPairingState::Idle);
  }
  EXPECT_EQ(queued().size(), 1u);  // ending tells the driver nothing
  context().right_runtime.vr_device_index = 4;
  EXPECT_TRUE(start_pairing_vr_tracker(device, false));
  EXPECT_EQ(context().state.vr_tracker_pairing, VrTrackerPairingState::PairingRight);
  EXPECT_EQ(queued()[1].tracker_request().start_pairing(), 4u);
}

TEST_F(VrTrackerCommands, PairingATrackerNamesTheOtherHand) {
  pair_vr_tracker(device, true, "LHR-1");  // no index: dropped
  EXPECT_TRUE(queued().empty());
  context().left_runtime.vr_device_index = 3;
  pair_vr_tracker(device, true, "LHR-1");
  unpair_vr_tracker(device, true);
  ASSERT_EQ(queued().size(), 2u);
  for (const auto& [request, tracker] : {std::pair{queued()[0], "LHR-1"}, {queued()[1], ""}}) {
    EXPECT_EQ(request.set_paired_tracker().device_index(), 3u);
    EXPECT_EQ(request.set_paired_tracker().tracker_id(), tracker);
    EXPECT_EQ(request.set_paired_tracker().serial_number(), "DEV1_RIGHT");
  }
}

TEST_F(VrTrackerCommands, TheTrackerQueryUsesTheLeftIndexWhenThereIsOne) {
  get_paired_trackers(device);
  EXPECT_TRUE(queued().empty());
  context().right_runtime.vr_device_index = 7;
  get_paired_trackers(device);
  context().left_runtime.vr_device_index = 4;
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
  const auto reset = &controller_position_adjustment<&vr::push_vr_controller_position_reset>;
  const auto manual = &controller_position_adjustment<&vr::push_vr_controller_position_manual, bool>;
  const auto cancel = &controller_position_adjustment<&vr::push_vr_controller_position_manual_cancel>;
  const auto detail = &controller_position_adjustment<&vr::push_vr_controller_position_detail, float, float, float>;
  reset(device, true);
  detail(device, true, 1.0f, 1.0f, 1.0f);
  EXPECT_TRUE(queued().empty());
  context().left_runtime.vr_device_index = 2;
  reset(device, true);
  manual(device, true, true);
  manual(device, true, false);
  cancel(device, true);
  detail(device, true, 0.01f, -0.02f, 0.0f);
  reset(device, false);  // the right hand has no index
  ASSERT_EQ(queued().size(), 5u);
  for (const auto& request : queued()) EXPECT_EQ(request.controller_position_adjustment().device_index(), 2u);
  EXPECT_TRUE(queued()[0].controller_position_adjustment().has_reset());
  EXPECT_EQ(queued()[1].controller_position_adjustment().manual(), 0);
  EXPECT_EQ(queued()[2].controller_position_adjustment().manual(), 1);
  EXPECT_EQ(queued()[3].controller_position_adjustment().manual(), 2);
  const auto& d = queued()[4].controller_position_adjustment().detail();
  EXPECT_EQ(d.x(), 0.01f);
  EXPECT_EQ(d.y(), -0.02f);
  EXPECT_EQ(d.z(), 0.0f);
  EXPECT_TRUE(queued_tags().empty());
}

}  // namespace
}  // namespace tessaron::device::fennick::command
