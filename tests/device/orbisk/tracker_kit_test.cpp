/*
 * Exercises two uses of the Orbisk tracker kit: asking a dongle to pair, and turning the tracker
 * list into messages for the VR side. Pairing walks the dongles in list order, picks one with a
 * free slot and sends the request through the link stored under its id. The message builder gives
 * poses for trackers that have a VR index and, on some ticks, announcements for the whole list, so
 * claiming an index changes what later ticks contain. The kit's set and links sit behind separate
 * locks, which the tests take briefly to arrange and inspect them.
 */
#include <gtest/gtest.h>

#include "device/orbisk/command/pairing.hpp"
#include "device/orbisk/vr_trackers.hpp"
#include "support/log_capture.hpp"

namespace tessaron::device::orbisk {
namespace {

using namespace std::chrono_literals;

class RecordingLink final : public OrbiskDongleLink {
 public:
  void request_pairing(std::uint8_t mode) override { modes.push_back(mode); }
  std::vector<std::uint8_t> modes;
};

// A true argument leaves that slot empty, and a false one fills it with a tracker id.
OrbiskDongle dongle(std::string id, bool first_free, bool second_free) {
  return {std::move(id), first_free ? std::nullopt : std::optional<std::string>("T-a"),
          second_free ? std::nullopt : std::optional<std::string>("T-b")};
}

class OrbiskPairing : public ::testing::Test {
 protected:
  void SetUp() override { test_support::install_logger_once(); }
  // The kit and the test share the link, so the recorded modes can still be read after the
  // request.
  std::shared_ptr<RecordingLink> link(const std::string& id) {
    auto l = std::make_shared<RecordingLink>();
    kit.links.lock()->emplace(id, l);
    return l;
  }
  OrbiskTrackerKit kit;
};

TEST_F(OrbiskPairing, WithoutATrackerKitTheAnswerIsNone) {
  EXPECT_EQ(command::request_pairing(nullptr), std::nullopt);
}

TEST_F(OrbiskPairing, TheFirstDongleWithAFreeSlotIsAskedOnceWithOne) {
  // D1 is full, D2 has its second slot free and D3 has both free. D2 is chosen because list order
  // decides, not the number of free slots.
  kit.set.lock()->dongles = {dongle("D1", false, false), dongle("D2", false, true), dongle("D3", true, true)};
  auto first = link("D1");
  auto second = link("D2");
  auto third = link("D3");
  test_support::LogCapture log;
  EXPECT_EQ(command::request_pairing(&kit), std::optional<bool>(true));
  EXPECT_TRUE(first->modes.empty());
  // Comparing the whole vector checks both that there was a single request and that its argument
  // was 1.
  EXPECT_EQ(second->modes, std::vector<std::uint8_t>{1});
  EXPECT_TRUE(third->modes.empty());
  EXPECT_NE(log.text().find("Request pairing (D2)"), std::string::npos) << log.text();
  EXPECT_NE(log.text().find("tessaron::device::orbisk::pairing"), std::string::npos) << log.text();
}

TEST_F(OrbiskPairing, AFreeSlotWithoutALinkStillAnswersTrue) {
  // No link is registered for D1. The answer reports that a free slot was found, not that a
  // request was delivered.
  kit.set.lock()->dongles = {dongle("D1", true, false)};
  test_support::LogCapture log;
  EXPECT_EQ(command::request_pairing(&kit), std::optional<bool>(true));
  EXPECT_NE(log.text().find("Request pairing (D1)"), std::string::npos) << log.text();
}

TEST_F(OrbiskPairing, EverySlotFilledOrNoDongleAnswersFalseAndLogsNothing) {
  test_support::LogCapture log;
  // The kit still has no dongles at this point. The second call covers a dongle that is present
  // but full.
  EXPECT_EQ(command::request_pairing(&kit), std::optional<bool>(false));
  kit.set.lock()->dongles = {dongle("D1", false, false)};
  auto only = link("D1");
  EXPECT_EQ(command::request_pairing(&kit), std::optional<bool>(false));
  EXPECT_TRUE(only->modes.empty());
  EXPECT_EQ(log.text().find("Request pairing"), std::string::npos) << log.text();
}

class OrbiskVrTrackers : public ::testing::Test {
 protected:
  OrbiskVrTrackers() {
    OrbiskTrackerEntry indexed;
    indexed.tracker.id = "TR1";
    // Zero is a real battery reading and has to be sent as such. TR2 has no reading, so its
    // announcement must lack the field altogether.
    indexed.tracker.battery = 0;
    indexed.tracker.pose.position = {1.0f, 2.0f, 3.0f};
    // The first component is w: 0.5 comes out as rotation_w and the last value, 0.3, as
    // rotation_z.
    indexed.tracker.pose.quaternion = {0.5f, 0.1f, 0.2f, 0.3f};
    indexed.vr_device_index = 9;
    OrbiskTrackerEntry unindexed;
    unindexed.tracker.id = "TR2";
    kit.set.lock()->trackers = {indexed, unindexed};
  }
  static std::vector<vr_msg::AppMessageKind::MessageCase> kinds(const std::vector<vr_msg::AppMessageKind>& messages) {
    std::vector<vr_msg::AppMessageKind::MessageCase> out;
    for (const auto& m : messages) out.push_back(m.message_case());
    return out;
  }
  OrbiskTrackerKit kit;
  MonotonicTime start = shared::components::MonotonicClock::now();
};

using Kind = vr_msg::AppMessageKind::MessageCase;

TEST_F(OrbiskVrTrackers, PosesOfIndexedTrackersThenAnnouncementsOfAllOnTheFirstTick) {
  const auto messages = build_vr_tracker_messages(kit, start);
  // TR1 alone has an index, so there is one pose, followed by one announcement for each of the two
  // trackers.
  ASSERT_EQ(kinds(messages), (std::vector<Kind>{Kind::kTrackerPoseUpdate, Kind::kDeviceAnnounce, Kind::kDeviceAnnounce}));
  const auto& pose = messages[0].tracker_pose_update();
  EXPECT_EQ(pose.device_index(), 9u);
  EXPECT_EQ(pose.position_z(), 3.0f);
  EXPECT_EQ(pose.rotation_w(), 0.5f);
  EXPECT_EQ(pose.rotation_z(), 0.3f);
  EXPECT_EQ(messages[1].device_announce().serial_number(), "TR1");
  EXPECT_EQ(messages[1].device_announce().device_kind(), vr_msg::OrbiskTracker);
  EXPECT_TRUE(messages[1].device_announce().has_aux());
  EXPECT_EQ(messages[1].device_announce().aux(), 0u);
  EXPECT_FALSE(messages[2].device_announce().has_aux());
}

TEST_F(OrbiskVrTrackers, AnnouncementsComeAgainOnlyOnATickASecondAfterThePreviousTick) {
  // The first call announces and sets the time that the next tick is measured from.
  build_vr_tracker_messages(kit, start);
  EXPECT_EQ(build_vr_tracker_messages(kit, start + 17ms).size(), 1u);
  EXPECT_EQ(build_vr_tracker_messages(kit, start + 999ms).size(), 1u);  // 982 ms after the previous tick
  // This is exactly 1000 ms after the tick at 999 ms, so the limit is inclusive: one pose and two
  // announcements. The tick 17 ms later is back to the pose alone.
  EXPECT_EQ(build_vr_tracker_messages(kit, start + 1999ms).size(), 3u);
  EXPECT_EQ(build_vr_tracker_messages(kit, start + 2016ms).size(), 1u);
}

TEST_F(OrbiskVrTrackers, TheDriversIndexGoesToTheFirstTrackerWithThatSerial) {
  EXPECT_TRUE(claim_tracker_vr_index(kit, "TR2", 4));
  // A serial that no tracker carries is refused.
  EXPECT_FALSE(claim_tracker_vr_index(kit, "SHEET_LEFT", 5));
  EXPECT_EQ(kit.set.lock()->trackers[1].vr_device_index, std::optional<std::uint32_t>(4));
  // With TR2 indexed as well, the first tick holds two poses and two announcements.
  EXPECT_EQ(build_vr_tracker_messages(kit, start).size(), 4u);
}

TEST_F(OrbiskVrTrackers, TheDeviceStateCopiesTheListsWithoutTheIndex) {
  kit.set.lock()->dongles = {dongle("D1", true, false)};
  const OrbiskState state = copy_orbisk_state(kit);
  ASSERT_EQ(state.trackers.size(), 2u);
  // The copied list holds plain trackers, so the id is read directly and not through an entry.
  EXPECT_EQ(state.trackers[0].id, "TR1");
  EXPECT_EQ(state.dongles.size(), 1u);
  EXPECT_TRUE(state.cameras.empty());
}

}  // namespace
}  // namespace tessaron::device::orbisk
