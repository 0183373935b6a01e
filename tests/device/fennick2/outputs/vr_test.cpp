/*
 * Checks both directions of the VR link as encoded bytes and as context state. Outgoing, a tick
 * takes a snapshot together with the queued requests, builds the messages and encodes them.
 * Incoming, messages change the context of the hand they are addressed to and may queue a request
 * for a later tick. Much of this depends on the VR device index of a hand: without one, its
 * updates and pairing requests are not sent.
 */
#include "device/fennick2/outputs/vr.hpp"

#include <gtest/gtest.h>

#include "device/external/codec/vr/device_messages.hpp"
#include "device/external/codec/vr/request_queue.hpp"
#include "device/fennick2/outputs/outputs.hpp"
#include "device/vr_messages.hpp"
#include "support/count_text.hpp"
#include "support/log_capture.hpp"

namespace tessaron::device::fennick2 {
namespace {

using shared::components::haptics::BodyPulse;
using std::chrono::milliseconds;
using device::testing::haptic_message;
using device::testing::pairing_result_message;

class Fennick2Vr : public ::testing::Test {
 protected:
  Fennick2Vr() : context_(new_fennick2_context("SN1")) { test_support::install_logger_once(); }

  // The guard is gone once this returns, so the reference is used without the lock; that also lets
  // one expression call it several times without locking twice.
  Fennick2Context& ctx() { return *context_.lock(); }  // single-threaded tests only
  void set_index(bool is_left, std::uint32_t index) { context_.lock()->runtime(is_left).vr_device_index = index; }
  // One output round: it empties the request queue, so a request queued before a tick shows up in
  // that tick only.
  std::vector<vr_msg::Bytes> tick() {
    std::vector<vr_msg::Bytes> out;
    for (auto& m : external::vr::build_vr_device_messages(take_fennick2_snapshot("SN1", context_, {.vr_requests = true}))) {
      out.push_back(vr_msg::encode_app_message(std::move(m)));
    }
    return out;
  }

  test_support::LogCapture log_;
  prelude::MutexLocked<Fennick2Context> context_;
  const MonotonicTime t0_ = MonotonicClock::now();
};

// "SN1_LEFT" / "SN1_RIGHT" as announced: 0A 0C 0A 08 <8 bytes> 10 04|05 [18 aux]
vr_msg::Bytes announcement(const std::string& serial, std::uint8_t kind, std::optional<std::uint8_t> aux) {
  vr_msg::Bytes message{0x0A, 0, 0x0A, static_cast<std::uint8_t>(serial.size())};
  for (char c : serial) message.push_back(static_cast<std::uint8_t>(c));
  message.push_back(0x10);
  message.push_back(kind);
  if (aux) {
    message.push_back(0x18);
    message.push_back(*aux);
  }
  // The length counts what follows the first two bytes: for SN1_LEFT without aux that is 2 + 8 + 2
  // = 12, or 0x0C. One byte is enough only while the length stays below 128.
  message[1] = static_cast<std::uint8_t>(message.size() - 2);
  return message;
}

TEST_F(Fennick2Vr, HandsWithoutIndexAreOnlyAnnouncedBatteryWhenKnown) {
  // A battery of 0 is a known level, so the left announcement carries an aux byte of 0, while the
  // right one, with no level, leaves the field out.
  ctx().state.left.device.battery = 0;
  external::vr::push_vr_controller_position_reset(ctx().vr_requests, 9);
  // The request comes after both announcements; 0x08, 0x09 in it is the index 9 pushed above.
  EXPECT_EQ(tick(), (std::vector<vr_msg::Bytes>{announcement("SN1_LEFT", 4, 0), announcement("SN1_RIGHT", 5, std::nullopt),
                                                {0x2A, 0x04, 0x08, 0x09, 0x10, 0x00}}));
  EXPECT_TRUE(ctx().vr_requests.empty());
  EXPECT_EQ(tick().size(), 2u) << "a request goes out once";
}

TEST_F(Fennick2Vr, OnlyAHandWithAnIndexSendsItsUpdate) {
  set_index(false, 6);
  const auto messages = tick();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0], announcement("SN1_LEFT", 4, std::nullopt));
  EXPECT_EQ(messages[1], announcement("SN1_RIGHT", 5, std::nullopt));
  ASSERT_GE(messages[2].size(), 4u);
  // The length byte is compared with itself, so only the message tag and the index 6 are fixed
  // here, not the size of the pose data.
  EXPECT_EQ(std::vector(messages[2].begin(), messages[2].begin() + 4), (vr_msg::Bytes{0x12, messages[2][1], 0x08, 0x06}));
}

TEST_F(Fennick2Vr, ASerialOfAHandClaimsTheIndexAndLogsOnlyAChange) {
  // The result tells which hand the serial belongs to, true for left and false for right, and is
  // empty for an unknown serial. Repeating a claim gives the same answer.
  EXPECT_EQ(fennick2_claim_vr_device_index(context_, "SN1_RIGHT", 4), std::optional<bool>(false));
  EXPECT_EQ(fennick2_claim_vr_device_index(context_, "SN1_RIGHT", 4), std::optional<bool>(false));
  EXPECT_EQ(fennick2_claim_vr_device_index(context_, "SN1_LEFT", 3), std::optional<bool>(true));
  EXPECT_EQ(ctx().right.vr_device_index, 4u);
  EXPECT_EQ(ctx().left.vr_device_index, 3u);
  EXPECT_EQ(fennick2_claim_vr_device_index(context_, "OTHER", 5), std::nullopt);
  const std::string log = log_.text();
  // Two equal claims were made for the right hand, so a count of one shows that the second was not
  // logged.
  EXPECT_EQ(test_support::count_text(log, "INFO  tessaron::device::fennick2] Update device idx (right): 4\n"), 1u) << log;
  EXPECT_EQ(test_support::count_text(log, "INFO  tessaron::device::fennick2] Update device idx (left): 3\n"), 1u);
  EXPECT_EQ(test_support::count_text(log, "WARN  tessaron::device::fennick2] Invalid device idx: OTHER, 5\n"), 1u);
}

TEST_F(Fennick2Vr, HapticsAreClampedAndQueuedOnTheHandAndStampTheVrActivity) {
  fennick2_apply_vr_message(context_, true, haptic_message(160.0f, 0.1f, 0.001f), t0_);
  fennick2_apply_vr_message(context_, true, haptic_message(80.0f, 2.0f, 0.5f), t0_ + milliseconds(60));
  fennick2_apply_vr_message(context_, false, haptic_message(80.0f, 0.5f, 0.02f), t0_ + milliseconds(60));
  // In the first pulse 0.1 is raised to 0.35 and 0.001 to 0.015; in the second 2.0 is lowered to
  // 0.9. Values already in range pass unchanged, and the pulses keep their order of arrival.
  EXPECT_EQ(ctx().left.haptics.body_pulses,
            (std::vector<BodyPulse>{{160.0f, 0.35f, 0.015f}, {80.0f, 0.9f, 0.5f}}));
  EXPECT_EQ(ctx().right.haptics.body_pulses, (std::vector<BodyPulse>{{80.0f, 0.5f, 0.02f}}));
  EXPECT_EQ(ctx().last_vr_message, t0_ + milliseconds(60));
}

TEST_F(Fennick2Vr, APairingResultCountsOnlyForTheHandBeingPaired) {
  set_index(true, 3);
  ctx().state.vr_tracker_pairing = VrTrackerPairingState::PairingLeft;
  // The result arrives for the right hand while the left is being paired, so the pairing goes on
  // waiting.
  fennick2_apply_vr_message(context_, false, pairing_result_message("T1"), t0_);
  EXPECT_EQ(ctx().state.vr_tracker_pairing, VrTrackerPairingState::PairingLeft);
  EXPECT_EQ(ctx().last_vr_message, t0_) << "stamped all the same";

  fennick2_apply_vr_message(context_, true, pairing_result_message("T1"), t0_);
  EXPECT_EQ(ctx().state.vr_tracker_pairing, VrTrackerPairingState::Paired);
  EXPECT_EQ(ctx().state.left.paired_vr_tracker, "T1");
  ASSERT_EQ(ctx().vr_requests.size(), 1u);
  // 0x11 counts 17 bytes: two for the index 3, four for the tracker id and eleven for the serial.
  EXPECT_EQ(vr_msg::encode_app_message(ctx().vr_requests[0]),
            (vr_msg::Bytes{0x32, 0x11, 0x08, 0x03, 0x12, 0x02, 'T', '1', 0x1A, 0x09, 'S', 'N', '1', '_', 'R', 'I', 'G',
                           'H', 'T'}));
  EXPECT_NE(log_.text().find("INFO  tessaron::device::fennick2] TrackerPairingResult: TrackerPairingResult { tracker_id: "
                             "Some(\"T1\") }\n"),
            std::string::npos);
}

TEST_F(Fennick2Vr, APairingWithoutTrackerFailsAndOneWithoutIndexQueuesNothing) {
  ctx().state.vr_tracker_pairing = VrTrackerPairingState::PairingRight;
  fennick2_apply_vr_message(context_, false, pairing_result_message(std::nullopt), t0_);
  EXPECT_EQ(ctx().state.vr_tracker_pairing, VrTrackerPairingState::Failed);
  EXPECT_TRUE(ctx().vr_requests.empty());

  // The failure ended the pairing, so it has to be started again before another result can count.
  ctx().state.vr_tracker_pairing = VrTrackerPairingState::PairingRight;
  fennick2_apply_vr_message(context_, false, pairing_result_message("T2"), t0_);
  EXPECT_EQ(ctx().state.vr_tracker_pairing, VrTrackerPairingState::Paired);
  // Without a VR index for the right hand the pairing still ends as Paired, but no tracker id is
  // stored.
  EXPECT_EQ(ctx().state.right.paired_vr_tracker, std::nullopt);
  EXPECT_TRUE(ctx().vr_requests.empty());
}

TEST_F(Fennick2Vr, ThePairedTrackerReportReplacesBothHands) {
  ctx().state.left.paired_vr_tracker = "OLD";
  vr_msg::Message m;
  m.mutable_paired_trackers()->set_right("T9");
  // The report names only a right tracker, so the left one is cleared. The hand passed here is the
  // left, yet both hands change.
  fennick2_apply_vr_message(context_, true, m, t0_);
  EXPECT_EQ(ctx().state.left.paired_vr_tracker, std::nullopt);
  EXPECT_EQ(ctx().state.right.paired_vr_tracker, "T9");
  EXPECT_NE(log_.text().find("INFO  tessaron::device::fennick2] PairedTrackers: None, Some(\"T9\")\n"), std::string::npos);
}

TEST_F(Fennick2Vr, APairingRequestNeedsTheHandsIndex) {
  fennick2_push_tracker_pairing_request(context_, true, "T1");
  EXPECT_TRUE(ctx().vr_requests.empty());
  set_index(true, 3);
  fennick2_push_tracker_pairing_request(context_, true, "");
  ASSERT_EQ(ctx().vr_requests.size(), 1u);
  // An empty tracker id is left out of the message: 0x0D counts 13 bytes, two for the index and
  // eleven for the serial.
  EXPECT_EQ(vr_msg::encode_app_message(ctx().vr_requests[0]),
            (vr_msg::Bytes{0x32, 0x0D, 0x08, 0x03, 0x1A, 0x09, 'S', 'N', '1', '_', 'R', 'I', 'G', 'H', 'T'}));
}

}  // namespace
}  // namespace tessaron::device::fennick2
