/*
 * Checks both directions of the traffic between a Fennick context and the VR side. Outgoing, a
 * snapshot that takes the queued requests is turned into messages and encoded, and bytes are
 * compared. Incoming, haptics and pairing messages change the runtime or state of a hand, and a
 * successful pairing queues a request for the next outgoing round.
 */
#include "device/fennick/outputs/vr.hpp"

#include <gtest/gtest.h>

#include "device/external/codec/vr/device_messages.hpp"
#include "device/fennick/outputs/outputs.hpp"
#include "device/vr_messages.hpp"
#include "support/log_capture.hpp"

namespace tessaron::device::fennick {
namespace {

using shared::components::haptics::BodyPulse;
using std::chrono::milliseconds;
using device::testing::haptic_message;
using device::testing::pairing_result_message;

class FennickVr : public ::testing::Test {
 protected:
  FennickVr() : context_(new_fennick_context("SN1")) { test_support::install_logger_once(); }

  FennickContext& ctx() { return *context_.lock(); }  // single-threaded tests only
  // One outgoing round. The snapshot takes the requests, so a second call no longer returns them.
  std::vector<vr_msg::Bytes> tick() {
    std::vector<vr_msg::Bytes> out;
    for (auto& m : external::vr::build_vr_device_messages(take_fennick_snapshot("SN1", context_, {.vr_requests = true}))) {
      out.push_back(vr_msg::encode_app_message(std::move(m)));
    }
    return out;
  }

  test_support::LogCapture log_;
  prelude::MutexLocked<FennickContext> context_;
  const MonotonicTime t0_ = MonotonicClock::now();
};

TEST_F(FennickVr, HandsAreAnnouncedAsFirstGenerationWithTheirBatteryThenUpdatesThenRequests) {
  ctx().state.right.device.battery = 42;
  ctx().right_runtime.vr_device_index = 6;
  external::vr::push_vr_controller_position_reset(ctx().vr_requests, 9);
  const auto messages = tick();
  ASSERT_EQ(messages.size(), 4u);
  // "SN1_LEFT": 0A 0C 0A 08 <8 bytes>, kind FennickLeft (0) is the default and not written.
  vr_msg::Bytes left{0x0A, 0x0A, 0x0A, 0x08, 'S', 'N', '1', '_', 'L', 'E', 'F', 'T'};
  // Length 0x0F is 15: 2 + 9 bytes for the serial, 2 for kind 1 and 2 for the battery. The left
  // hand has no battery reading, so its message carries none.
  vr_msg::Bytes right{0x0A, 0x0F, 0x0A, 0x09, 'S', 'N', '1', '_', 'R', 'I', 'G', 'H', 'T', 0x10, 0x01, 0x18, 42};
  EXPECT_EQ(messages[0], left);
  EXPECT_EQ(messages[1], right);
  ASSERT_GE(messages[2].size(), 4u);
  // Only the right hand has an index, so there is a single update. Its length byte is taken from
  // the message itself, which leaves the tag and index 6 under test.
  EXPECT_EQ(std::vector(messages[2].begin(), messages[2].begin() + 4), (vr_msg::Bytes{0x12, messages[2][1], 0x08, 0x06}));
  EXPECT_EQ(messages[3], (vr_msg::Bytes{0x2A, 0x04, 0x08, 0x09, 0x10, 0x00}));
  EXPECT_EQ(tick().size(), 3u) << "a request goes out once";
}

// The answer tells the hand: true for left, false for right, no value for a serial of neither. A
// later claim replaces the earlier one, so the left ends at 5.
TEST_F(FennickVr, ASerialOfAHandClaimsTheIndexWithoutALog) {
  EXPECT_EQ(fennick_claim_vr_device_index(context_, "SN1_RIGHT", 4), std::optional<bool>(false));
  EXPECT_EQ(fennick_claim_vr_device_index(context_, "SN1_LEFT", 3), std::optional<bool>(true));
  EXPECT_EQ(fennick_claim_vr_device_index(context_, "SN1_LEFT", 5), std::optional<bool>(true));
  EXPECT_EQ(fennick_claim_vr_device_index(context_, "OTHER", 7), std::nullopt);
  EXPECT_EQ(ctx().right_runtime.vr_device_index, 4u);
  EXPECT_EQ(ctx().left_runtime.vr_device_index, 5u);
  EXPECT_EQ(log_.text(), "");
}

// The spacing counts from the last accepted pulse of the same hand: 49 ms is dropped, 60 ms
// passes, and the right hand's pulse at the same 60 ms is not held back by the left's. Amplitude
// 0.1 is raised to 0.35 and 2.0 cut to 0.9; duration 0.001 is raised to 0.015.
TEST_F(FennickVr, HapticsAreClampedAndQueuedOnTheHandFiftyMillisecondsApart) {
  fennick_apply_vr_message(context_, true, haptic_message(160.0f, 0.1f, 0.001f), t0_);
  fennick_apply_vr_message(context_, true, haptic_message(90.0f, 0.5f, 0.5f), t0_ + milliseconds(49));
  fennick_apply_vr_message(context_, true, haptic_message(80.0f, 2.0f, 0.5f), t0_ + milliseconds(60));
  fennick_apply_vr_message(context_, false, haptic_message(80.0f, 0.5f, 0.02f), t0_ + milliseconds(60));
  EXPECT_EQ(ctx().left_runtime.haptics.body_pulses,
            (std::vector<BodyPulse>{{160.0f, 0.35f, 0.015f}, {80.0f, 0.9f, 0.5f}}));
  EXPECT_EQ(ctx().right_runtime.haptics.body_pulses, (std::vector<BodyPulse>{{80.0f, 0.5f, 0.02f}}));
}

TEST_F(FennickVr, APairingResultOfTheHandBeingPairedIsKeptAndSentBackWithoutALog) {
  ctx().left_runtime.vr_device_index = 3;
  ctx().state.vr_tracker_pairing = VrTrackerPairingState::PairingLeft;
  fennick_apply_vr_message(context_, false, pairing_result_message("T1"), t0_);
  EXPECT_EQ(ctx().state.vr_tracker_pairing, VrTrackerPairingState::PairingLeft) << "not the hand being paired";
  fennick_apply_vr_message(context_, true, pairing_result_message("T1"), t0_);
  EXPECT_EQ(ctx().state.vr_tracker_pairing, VrTrackerPairingState::Paired);
  EXPECT_EQ(ctx().state.left.paired_vr_tracker, "T1");
  ASSERT_EQ(ctx().vr_requests.size(), 1u);
  EXPECT_EQ(vr_msg::encode_app_message(ctx().vr_requests[0]),
            (vr_msg::Bytes{0x32, 0x11, 0x08, 0x03, 0x12, 0x02, 'T', '1', 0x1A, 0x09, 'S', 'N', '1', '_', 'R', 'I', 'G',
                           'H', 'T'}));

  ctx().state.vr_tracker_pairing = VrTrackerPairingState::PairingRight;
  fennick_apply_vr_message(context_, false, pairing_result_message(std::nullopt), t0_);
  EXPECT_EQ(ctx().state.vr_tracker_pairing, VrTrackerPairingState::Failed);
  // Still the one from before: a failed pairing queues nothing.
  EXPECT_EQ(ctx().vr_requests.size(), 1u);

  vr_msg::Message report;
  // Only the right tracker is named, and the left hand loses the T1 it had: a side the report
  // leaves out is cleared.
  report.mutable_paired_trackers()->set_right("T9");
  fennick_apply_vr_message(context_, true, report, t0_);
  EXPECT_EQ(ctx().state.left.paired_vr_tracker, std::nullopt);
  EXPECT_EQ(ctx().state.right.paired_vr_tracker, "T9");
  EXPECT_EQ(log_.text(), "");
}

}  // namespace
}  // namespace tessaron::device::fennick
