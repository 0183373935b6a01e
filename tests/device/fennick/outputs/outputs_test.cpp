/*
 * Checks two ways in which a Fennick context meets the outside: snapshots copied out of it, and
 * OSC haptics requests put into it. The tests fill a context under its lock, let go, and then call
 * the function, which is given the lockable context itself. A snapshot copies by default; the
 * previous controller states and the queued VR requests are taken only when the options ask for
 * them, and taking changes the context.
 */
#include "device/fennick/outputs/outputs.hpp"

#include <gtest/gtest.h>

#include "device/external/codec/vr/request_queue.hpp"

namespace tessaron::device::fennick {
namespace {

using config_entity::v27::DeviceColor;
using shared::components::controller::ButtonState;
using shared::components::haptics::BodyPulse;
using shared::components::pose::Quaternion;
using shared::handheld_controller::version::ConnectionStatus;
using shared::snapshot::PreviousControllerStates;

TEST(FennickSnapshot, CopiesTheDeviceLineBothSkeletonsTheWristsAndTheFamilysFallbackName) {
  prelude::MutexLocked<FennickContext> context(new_fennick_context("SN1"));
  const Quaternion bent{0.5f, 0.5f, 0.5f, 0.5f};
  {
    auto ctx = context.lock();
    ctx->state.config.dongle = {"ミトン", DeviceColor::Cyan};
    ctx->state.left.device.connection = ConnectionStatus::Connected;
    ctx->state.left.device.battery = 77;
    ctx->state.dongle.device.ping = 3.5f;
    // Set only in the VRM skeleton, while pose stays at rest, so the checks below can tell which
    // of the two ended up where.
    ctx->state.left.pose_vrm.index.mcp = bent;
    ctx->state.right.controller_state.general.button_b = ButtonState::Pressed;
    ctx->state.config.right.controller.finger.trigger_threshold = 0.7f;
    ctx->right_runtime.vr_device_index = 6;
    // The hands get different phases so that the check on the right one cannot pass by reading the
    // left.
    ctx->left_runtime.wrist_calibration_phase = WristCalibrationPhase::Calibrated;
    ctx->right_runtime.wrist_calibration_phase = WristCalibrationPhase::Calibrating;
  }
  const DeviceSnapshot snapshot = take_fennick_snapshot("SN1", context, {});
  EXPECT_EQ(snapshot.kind, DeviceKind::Fennick);
  EXPECT_EQ(snapshot.device_id, "SN1");
  EXPECT_EQ(snapshot.name, "ミトン");
  EXPECT_EQ(snapshot.fallback_name, "Fennick");
  EXPECT_EQ(snapshot.color, DeviceColor::Cyan);
  EXPECT_EQ(snapshot.dongle_ping, 3.5f);
  EXPECT_EQ(snapshot.left.link.battery, 77);
  EXPECT_EQ(snapshot.left.link.connection, ConnectionStatus::Connected);
  // VMC gets the skeleton prepared for VRM avatars, everything else the plain one.
  EXPECT_EQ(snapshot.left.pose, shared::components::pose::rest_hand_skeleton());
  ASSERT_TRUE(snapshot.left.vmc_pose);
  EXPECT_EQ(snapshot.left.vmc_pose->index.mcp, bent);
  EXPECT_EQ(snapshot.right.general.button_b, ButtonState::Pressed);
  // Empty wrist histories: the identity for both wrists, so the product protocol sends wrist records.
  EXPECT_EQ(snapshot.left.wrist, Quaternion{});
  EXPECT_EQ(snapshot.right.wrist, Quaternion{});
  // Comes from the hand's finger trigger_threshold setting, though the names differ.
  EXPECT_EQ(snapshot.right.vrchat_weight_threshold, 0.7f);
  EXPECT_EQ(snapshot.left.serial, "SN1_LEFT");
  EXPECT_EQ(snapshot.right.serial, "SN1_RIGHT");
  EXPECT_EQ(snapshot.left.vr_kind, vr_msg::FennickLeft);
  EXPECT_EQ(snapshot.right.vr_kind, vr_msg::FennickRight);
  // This hand was given no index, and the snapshot keeps that apart from a real one.
  EXPECT_EQ(snapshot.left.vr_device_index, std::nullopt);
  EXPECT_EQ(snapshot.right.vr_device_index, 6u);
  EXPECT_EQ(snapshot.right_wrist_calibration, WristCalibrationPhase::Calibrating) << "the right hand's runtime's";
}

// Taking the previous states hands out the stored set and stores the current one in its place. The
// press of button_a therefore shows up not in the first taking, which returns the empty set, but
// in the second.
TEST(FennickSnapshot, TakingTheVmcStatesHandsOutThePreviousOnesAndTakingTheRequestsEmptiesTheQueue) {
  prelude::MutexLocked<FennickContext> context(new_fennick_context("SN1"));
  context.lock()->state.left.controller_state.general.button_a = ButtonState::Pressed;
  external::vr::push_vr_controller_position_reset(context.lock()->vr_requests, 9);
  const auto plain = take_fennick_snapshot("SN1", context, {});
  EXPECT_EQ(plain.vmc_previous, std::nullopt);
  EXPECT_TRUE(plain.vr_requests.empty());
  // The plain snapshot must not store the pressed button, or the taking below would already return
  // it.
  EXPECT_EQ(context.lock()->vmc_last_controller_states, PreviousControllerStates{});
  EXPECT_EQ(context.lock()->vr_requests.size(), 1u) << "a snapshot that does not take them leaves them";

  const auto taking = take_fennick_snapshot("SN1", context, {.vmc_previous = true, .vr_requests = true});
  EXPECT_EQ(taking.vmc_previous, PreviousControllerStates{});
  EXPECT_EQ(taking.vr_requests.size(), 1u);
  EXPECT_TRUE(context.lock()->vr_requests.empty());
  const auto again = take_fennick_snapshot("SN1", context, {.vmc_previous = true}).vmc_previous;
  ASSERT_TRUE(again);
  EXPECT_EQ(again->left.button_a, ButtonState::Pressed);
}

TEST(FennickOscHaptics, ABodyRequestIsQueuedWithItsSpacingAndAFingerRequestSetsTheHandsChannels) {
  prelude::MutexLocked<FennickContext> context(new_fennick_context("SN1"));
  using external::product_osc::OscHapticsRequestKind;
  fennick_apply_osc_haptics(context, {.kind = OscHapticsRequestKind::Body, .is_left = false, .frequency = 160.0f,
                                      .amplitude = 0.5f, .duration = 0.1f});
  // Within 50 ms of the accepted one: dropped.
  fennick_apply_osc_haptics(context, {.kind = OscHapticsRequestKind::Body, .is_left = false, .frequency = 80.0f,
                                      .amplitude = 0.5f, .duration = 0.1f});
  // Each number in fingers is a row of bits: 3 sets channels 0 and 1 of entry 0, and 8 sets
  // channel 3 of entry 2. The mask is kept as given.
  fennick_apply_osc_haptics(context, {.kind = OscHapticsRequestKind::Finger, .is_left = true, .fingers = {3, 0, 8, 0},
                                      .mask = 5});
  auto ctx = context.lock();
  EXPECT_EQ(ctx->right_runtime.haptics.body_pulses, (std::vector<BodyPulse>{{160.0f, 0.5f, 0.1f}}));
  EXPECT_TRUE(ctx->left_runtime.haptics.body_pulses.empty());
  const auto& matrix = ctx->left_runtime.haptics.osc_matrix;
  EXPECT_TRUE(matrix[0][0]);
  EXPECT_TRUE(matrix[0][1]);
  EXPECT_FALSE(matrix[0][2]);
  EXPECT_TRUE(matrix[2][3]);
  EXPECT_EQ(ctx->left_runtime.haptics.finger_mask, 5);
  EXPECT_EQ(ctx->right_runtime.haptics.finger_mask, 15) << "the other hand keeps its mask";
}

}  // namespace
}  // namespace tessaron::device::fennick
