#include "device/external/driver/vr/vr_sender.hpp"

#include <gtest/gtest.h>

#include "device/test_devices.hpp"

namespace tessaron::device::external::vr {
namespace {

const vr_msg::Bytes kTrackedDevicesRequest{0x3A, 0x02, 0x08, 0x01};

class VrSenderTick : public ::testing::Test {
 protected:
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
  external::vr::push_vr_controller_position_reset(context_of(0).vr_requests, 1);  // not the main device
  trackers_->write()->requested = true;
  const auto messages = tick();
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[0][0], 0x0A);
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
  const auto next = collect_vr_tick(devices_, *trackers_, at + std::chrono::milliseconds(17));
  ASSERT_EQ(next.size(), 3u);
  EXPECT_TRUE(next[0].has_tracker_pose_update());
  EXPECT_EQ(next[1].device_announce().serial_number(), "SN1_LEFT");
}

TEST_F(VrSenderTick, AMainIdThatNamesNoDeviceSendsNothing) {
  add("SN1");
  devices_.lock()->main_handheld_controller_id = "GONE";
  EXPECT_TRUE(tick().empty());
}

}  // namespace
}  // namespace tessaron::device::external::vr
