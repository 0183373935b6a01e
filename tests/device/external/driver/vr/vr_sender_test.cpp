/*
 * Checks which messages one output tick sends to the VR driver and in what order, then how
 * VrTickSink shares the ticks between the output loop and the sender. collect_vr_tick gathers
 * messages from the tracker kit, the main device and the tracker list's request flag, and it takes
 * pending requests out as it goes. With the sink, the loop asks is_due and hands over a tick, the
 * sender receives it through next_handed, and late_tick is called once sending is done. Until that
 * last call the sink refuses the loop's ticks.
 */
#include "device/external/driver/vr/vr_sender.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>

#include "device/shared/snapshot/output_tick_period.hpp"

#include "device/test_devices.hpp"

namespace tessaron::device::external::vr {
namespace {

const vr_msg::Bytes kTrackedDevicesRequest{0x3A, 0x02, 0x08, 0x01};

class VrSenderTick : public ::testing::Test {
 protected:
  // Encodes the messages so that tests can compare bytes. Collecting has side effects, so a second
  // call can give a different result from the first.
  std::vector<vr_msg::Bytes> tick() {
    std::vector<vr_msg::Bytes> out;
    for (auto& m : collect_vr_tick(devices_, *trackers_)) out.push_back(vr_msg::encode_app_message(std::move(m)));
    return out;
  }
  fennick2::Fennick2Context& context_of(std::size_t i) {
    return *std::get<Fennick2Device>(devices_.lock()->devices[i]).parts.context->lock();
  }
  void add(const std::string& id) { devices_.lock()->devices.push_back(device::testing::fennick2_device(id)); }

  prelude::MutexLocked<DeviceList> devices_;
  app::context::SharedVrTrackers trackers_ = app::context::new_vr_tracker_list();
};

// The tick clears the flag when it takes the request, so one request gives one message. SN1 is in
// the list but contributes nothing, because no main device is named.
TEST_F(VrSenderTick, WithoutMainDeviceOnlyARequestedListIsAskedForOnce) {
  add("SN1");
  EXPECT_TRUE(tick().empty());
  trackers_->write()->requested = true;
  EXPECT_EQ(tick(), std::vector<vr_msg::Bytes>{kTrackedDevicesRequest});
  EXPECT_FALSE(trackers_->read()->requested);
  EXPECT_TRUE(tick().empty());
}

TEST_F(VrSenderTick, TheMainDeviceGoesFirstAndTheRequestLast) {
  add("SN1");
  add("SN2");
  devices_.lock()->main_handheld_controller_id = "SN2";
  context_of(1).right.vr_device_index = 5;
  // Queued on SN1 while SN2 is the main device, to show that the tick drains the main device's
  // queue alone.
  external::vr::push_vr_controller_position_reset(context_of(0).vr_requests, 1);  // not the main device
  trackers_->write()->requested = true;
  const auto messages = tick();
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[0][0], 0x0A);
  // Text stands unchanged inside the encoded message, so searching the bytes for the serial is
  // enough to tell the two hands apart.
  EXPECT_NE(std::string(messages[0].begin(), messages[0].end()).find("SN2_LEFT"), std::string::npos);
  EXPECT_EQ(messages[1][0], 0x0A);
  EXPECT_NE(std::string(messages[1].begin(), messages[1].end()).find("SN2_RIGHT"), std::string::npos);
  EXPECT_EQ(messages[2][0], 0x12);
  EXPECT_EQ(messages[3], kTrackedDevicesRequest);
  EXPECT_EQ(context_of(0).vr_requests.size(), 1u) << "another device's requests wait until it is the main one";
}

TEST_F(VrSenderTick, TheTrackerKitsMessagesGoBeforeTheMainDevicesAndItsAnnouncementsFollowTheirRule) {
  add("SN1");
  devices_.lock()->main_handheld_controller_id = "SN1";
  auto kit = std::make_shared<orbisk::OrbiskTrackerKit>();
  orbisk::OrbiskTrackerEntry tracker;
  tracker.tracker.id = "TR1";
  tracker.vr_device_index = 7;
  kit->set.lock()->trackers = {tracker};
  devices_.lock()->orbisk = kit;
  const auto at = shared::components::MonotonicClock::now();
  const auto first = collect_vr_tick(devices_, *trackers_, at);
  ASSERT_EQ(first.size(), 4u);
  EXPECT_TRUE(first[0].has_tracker_pose_update());
  EXPECT_EQ(first[1].device_announce().serial_number(), "TR1");
  EXPECT_EQ(first[2].device_announce().serial_number(), "SN1_LEFT");
  // 17 ms later there are three messages instead of four: the tracker is not announced again so
  // soon, while its pose and the hand's announcement are sent on both ticks.
  const auto next = collect_vr_tick(devices_, *trackers_, at + std::chrono::milliseconds(17));
  ASSERT_EQ(next.size(), 3u);
  EXPECT_TRUE(next[0].has_tracker_pose_update());
  EXPECT_EQ(next[1].device_announce().serial_number(), "SN1_LEFT");
}

// An unmatched id does not fall back to the first device in the list.
TEST_F(VrSenderTick, AMainIdThatNamesNoDeviceSendsNothing) {
  add("SN1");
  devices_.lock()->main_handheld_controller_id = "GONE";
  EXPECT_TRUE(tick().empty());
}

// Plays both sides of the sink on one thread: hand stands for the output loop and handed for the
// sender. SN1 is the main device, so a handed tick has messages unless a test clears the main id.
class VrTickSinkTest : public VrSenderTick {
 protected:
  void SetUp() override {
    add("SN1");
    devices_.lock()->main_handheld_controller_id = "SN1";
  }
  // The loop's tick at `now`, with the main device's snapshot taken for it.
  void hand(MonotonicTime now) {
    auto list = devices_.lock();
    // The snapshot takes the waiting requests out of the device, so they travel with this tick.
    // The list stays locked until the sink has the snapshot.
    sink_.hand({}, take_device_snapshot(list->devices[0], {.vr_requests = true}, now), now);
  }
  // Call it only after a tick with messages was handed over, since the coroutine has nothing to
  // finish with otherwise. It does not free the sink; late_tick does.
  std::vector<vr_msg::AppMessageKind> handed() {
    auto received = boost::asio::co_spawn(io_, sink_.next_handed(), boost::asio::use_future);
    // A context that ran out of work stays stopped. Without the restart a second call's run would
    // return at once and get would block.
    io_.restart();
    io_.run();
    return received.get();
  }
  static bool has_position_reset(const std::vector<vr_msg::AppMessageKind>& messages) {
    return std::any_of(messages.begin(), messages.end(),
                       [](const auto& m) { return m.has_controller_position_adjustment(); });
  }

  boost::asio::io_context io_;
  VrTickSink sink_{io_.get_executor(), trackers_};
  static constexpr auto kPeriod = shared::snapshot::kOutputTickPeriod;
  // A whole multiple of the period, so adding fractions of kPeriod places a time exactly between
  // two grid points.
  const MonotonicTime grid_{kPeriod * 1000};  // a point of the grid
};

TEST_F(VrTickSinkTest, WhileTheSenderSendsTheLoopsTicksAreNotItsAndTheRequestsWait) {
  EXPECT_TRUE(sink_.is_due(grid_));
  hand(grid_);
  EXPECT_FALSE(handed().empty());
  EXPECT_FALSE(sink_.is_due(grid_ + kPeriod)) << "still sending";
  // Queued while the sender is busy, so it must survive on the device until the next tick that is
  // really handed over.
  push_vr_controller_position_reset(context_of(0).vr_requests, 1);
  // Done within the period: free, and due again on the grid's next point, not before.
  EXPECT_FALSE(sink_.late_tick(devices_, grid_ + kPeriod / 2));
  // The tick at grid_ already served this period, so being free is not enough; the next one is due
  // at grid_ + kPeriod.
  EXPECT_FALSE(sink_.is_due(grid_ + kPeriod / 2));
  EXPECT_TRUE(sink_.is_due(grid_ + kPeriod));
  EXPECT_EQ(context_of(0).vr_requests.size(), 1u) << "no tick of the sender has taken it";
  hand(grid_ + kPeriod);
  EXPECT_TRUE(has_position_reset(handed()));
}

// At 3.25 periods the points 1, 2 and 3 have passed. A single late tick stands for all three and
// carries the queued reset; the second call, at 3.5, finds no new point, and the loop resumes at
// point 4.
TEST_F(VrTickSinkTest, AfterAStallOneLateTickAtOnceThenTheGridAgain) {
  hand(grid_);
  (void)handed();
  push_vr_controller_position_reset(context_of(0).vr_requests, 1);
  // Three grid points passed while the sender waited on the pipe writer.
  const auto late = sink_.late_tick(devices_, grid_ + 3 * kPeriod + kPeriod / 4);
  ASSERT_TRUE(late);
  EXPECT_TRUE(has_position_reset(*late));
  EXPECT_TRUE(context_of(0).vr_requests.empty());
  EXPECT_FALSE(sink_.late_tick(devices_, grid_ + 3 * kPeriod + kPeriod / 2)) << "none made up";
  EXPECT_FALSE(sink_.is_due(grid_ + 3 * kPeriod + kPeriod / 2));
  EXPECT_TRUE(sink_.is_due(grid_ + 4 * kPeriod));
}

// An empty tick still uses up its grid point but does not mark the sender as busy, so no late_tick
// call is needed before the next hand.
TEST_F(VrTickSinkTest, AHandedTickWithNothingToSendLeavesTheSenderFree) {
  devices_.lock()->main_handheld_controller_id.reset();
  sink_.hand({}, std::nullopt, grid_);
  EXPECT_FALSE(sink_.is_due(grid_ + kPeriod / 2));
  EXPECT_TRUE(sink_.is_due(grid_ + kPeriod)) << "nothing was sent, so nothing holds the sender";
  trackers_->write()->requested = true;
  EXPECT_TRUE(sink_.is_asked());
  sink_.hand({}, std::nullopt, grid_ + kPeriod);
  EXPECT_EQ(handed().size(), 1u);
  EXPECT_FALSE(sink_.is_asked());
}

}  // namespace
}  // namespace tessaron::device::external::vr
