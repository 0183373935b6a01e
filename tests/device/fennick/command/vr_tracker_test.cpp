/*
 * Checks the tracker commands, which turn a call for one hand into a request carrying that hand's
 * device index and append it to the context's vr_requests. The first test walks the pairing state
 * through start and end. The second runs a table of calls and compares the resulting queue with
 * one filled directly by the push functions. No request is queued for a hand whose index is unset.
 */
#include "device/fennick/command/vr_tracker.hpp"

#include <functional>
#include <optional>

#include "device/external/codec/vr/request_queue.hpp"
#include "device/fennick/command/command_fixture.hpp"

namespace tessaron::device::fennick::command {
namespace {

namespace vr = external::vr;

class VrTrackerCommands : public CommandBody {
 protected:
  // Returns the context's queue by reference, so each check sees whatever the commands have added
  // up to that point.
  const auto& queued() { return context().vr_requests; }
};

TEST_F(VrTrackerCommands, APairingStartsOnlyFromIdleForAHandTheDriverKnows) {
  EXPECT_FALSE(start_pairing_vr_tracker(device, true));  // no index yet
  EXPECT_EQ(context().state.vr_tracker_pairing, VrTrackerPairingState::Idle);
  // The index alone decides here: the state was Idle for the refused call too, and the same call
  // now succeeds.
  context().left_runtime.vr_device_index = 3;
  EXPECT_TRUE(start_pairing_vr_tracker(device, true));
  EXPECT_EQ(context().state.vr_tracker_pairing, VrTrackerPairingState::PairingLeft);
  ASSERT_EQ(queued().size(), 1u);
  EXPECT_EQ(queued()[0].tracker_request().start_pairing(), 3u);
  // The state is PairingLeft by now, so this start is refused and must not queue a second request.
  EXPECT_FALSE(start_pairing_vr_tracker(device, true));  // a second start right after
  EXPECT_EQ(queued().size(), 1u);
  // With PairingLeft covered above, these are the other states that must refuse a start and stay
  // as they were. Each round ends in Idle, which the right hand's start below needs.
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
  // The left hand's request is still at position 0, so the right hand's is at position 1.
  EXPECT_EQ(queued()[1].tracker_request().start_pairing(), 4u);
}

// Each request as the queue's own push makes it, for a device whose hands have these indices.
TEST_F(VrTrackerCommands, EachRequestNamesTheHandsIndexAndNothingGoesOutWithoutOne) {
  using Call = std::function<void(FennickDeviceParts&)>;
  using Expected = std::function<void(vr::VrRequestQueue&)>;
  using Index = std::optional<std::uint32_t>;
  // Each pointer fixes the push function and the types of its extra arguments as template
  // arguments. The cases then pass only the device, the hand and those extras, for example
  // detail(d, false, x, y, z).
  const auto reset = &controller_position_adjustment<&vr::push_vr_controller_position_reset>;
  const auto manual = &controller_position_adjustment<&vr::push_vr_controller_position_manual, bool>;
  const auto cancel = &controller_position_adjustment<&vr::push_vr_controller_position_manual_cancel>;
  const auto detail = &controller_position_adjustment<&vr::push_vr_controller_position_detail, float, float, float>;
  // Leaves the expected queue empty, so the size check alone proves that the command pushed
  // nothing.
  const Expected nothing = [](vr::VrRequestQueue&) {};
  struct Case { Index left, right; Call call; Expected expected; };
  // Pairing and unpairing send the addressed hand's index but the id of the opposite hand: the
  // left hand at index 3 goes out with "DEV1_RIGHT". The paired-trackers query belongs to no
  // single hand and takes the left index if there is one, otherwise the right: 4 and 7 give 4,
  // unset and 7 give 7. A command for one hand never borrows the other's index, so a left call
  // with only the right index set queues nothing.
  const Case cases[] = {
      {3, std::nullopt, [](auto& d) { pair_vr_tracker(d, true, "LHR-1"); },
       [](auto& q) { vr::push_vr_set_paired_tracker(q, 3, "LHR-1", "DEV1_RIGHT"); }},
      {std::nullopt, 5, [](auto& d) { unpair_vr_tracker(d, false); },
       [](auto& q) { vr::push_vr_set_paired_tracker(q, 5, "", "DEV1_LEFT"); }},
      {std::nullopt, 5, [](auto& d) { pair_vr_tracker(d, true, "LHR-1"); }, nothing},
      {std::nullopt, 7, [](auto& d) { get_paired_trackers(d); },
       [](auto& q) { vr::push_vr_paired_trackers_query(q, 7, "DEV1_LEFT", "DEV1_RIGHT"); }},
      {4, 7, [](auto& d) { get_paired_trackers(d); },
       [](auto& q) { vr::push_vr_paired_trackers_query(q, 4, "DEV1_LEFT", "DEV1_RIGHT"); }},
      {std::nullopt, std::nullopt, [](auto& d) { get_paired_trackers(d); }, nothing},
      {2, std::nullopt, [&](auto& d) { reset(d, true); }, [](auto& q) { vr::push_vr_controller_position_reset(q, 2); }},
      {2, std::nullopt, [&](auto& d) { manual(d, true, true), manual(d, true, false); },
       [](auto& q) { vr::push_vr_controller_position_manual(q, 2, true), vr::push_vr_controller_position_manual(q, 2, false); }},
      {std::nullopt, 6, [&](auto& d) { cancel(d, false); },
       [](auto& q) { vr::push_vr_controller_position_manual_cancel(q, 6); }},
      {std::nullopt, 6, [&](auto& d) { detail(d, false, 0.01f, -0.02f, 0.0f); },
       [](auto& q) { vr::push_vr_controller_position_detail(q, 6, 0.01f, -0.02f, 0.0f); }},
      {std::nullopt, 6, [&](auto& d) { detail(d, true, 1.0f, 1.0f, 1.0f), reset(d, true); }, nothing},
  };
  for (std::size_t n = 0; n < std::size(cases); ++n) {
    const Case& c = cases[n];
    // All cases share one context, so the queue and both indices are set afresh; a leftover
    // request would shift every later comparison.
    context().vr_requests.clear();
    context().left_runtime.vr_device_index = c.left;
    context().right_runtime.vr_device_index = c.right;
    c.call(device);
    vr::VrRequestQueue expected;
    c.expected(expected);
    // This has to be an ASSERT, because the loop below indexes queued() by the expected size.
    ASSERT_EQ(queued().size(), expected.size()) << "case " << n;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      // Protobuf messages have no operator==, so their serialised bytes are compared; DebugString
      // makes a mismatch readable.
      EXPECT_EQ(queued()[i].SerializeAsString(), expected[i].SerializeAsString()) << "case " << n << ": "
                                                                                  << queued()[i].DebugString();
    }
  }
  EXPECT_TRUE(queued_tags().empty());
}

}  // namespace
}  // namespace tessaron::device::fennick::command
