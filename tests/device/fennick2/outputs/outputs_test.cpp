/*
 * Checks how the device context is turned into a snapshot for the outputs. A test fills the
 * context behind its mutex, then take_fennick2_snapshot reads it through that same mutex. Plain
 * state is copied on each call, while the previous VMC states and the queued VR requests are
 * handed over only when the last argument asks for them. Taking either one changes the context, so
 * the order of the calls in a test matters.
 */
#include "device/fennick2/outputs/outputs.hpp"

#include <gtest/gtest.h>

#include "device/external/codec/vr/request_queue.hpp"

namespace tessaron::device::fennick2 {
namespace {

using config_entity::v27::DeviceColor;
using shared::components::controller::ButtonState;
using shared::components::pose::Quaternion;
using shared::components::pose::wrist::WristCalibrationPhase;
using shared::handheld_controller::version::ConnectionStatus;
using shared::snapshot::PreviousControllerStates;

Fennick2Context context_named(std::string name) {
  auto context = new_fennick2_context("SN1");
  context.state.config.dongle.name = std::move(name);
  return context;
}

TEST(Fennick2Snapshot, CopiesTheDeviceLineTheWristsAndTheFamilysFallbackName) {
  prelude::MutexLocked<Fennick2Context> context(context_named("ミトン"));
  {
    // The guard ends with this block, before the snapshot call, which is given the mutex itself
    // rather than a locked context.
    auto ctx = context.lock();
    ctx->state.config.dongle.color = DeviceColor::Cyan;
    ctx->state.left.device.connection = ConnectionStatus::Connected;
    ctx->state.left.device.battery = 77;
    ctx->state.dongle.device.ping = 3.5f;
    ctx->state.config.right.controller.finger.trigger_threshold = 0.7f;
    ctx->right.vr_device_index = 6;
    ctx->left.controller.wrist_calibration_phase = WristCalibrationPhase::Calibrated;
    ctx->right.controller.wrist_calibration_phase = WristCalibrationPhase::Calibrating;
  }
  // Empty options take nothing out of the context.
  const DeviceSnapshot snapshot = take_fennick2_snapshot("SN1", context, {});
  EXPECT_EQ(snapshot.kind, DeviceKind::Fennick2);
  EXPECT_EQ(snapshot.device_id, "SN1");
  EXPECT_EQ(snapshot.name, "ミトン");
  EXPECT_EQ(snapshot.fallback_name, "Fennick2");
  EXPECT_EQ(snapshot.color, DeviceColor::Cyan);
  EXPECT_EQ(snapshot.dongle_ping, 3.5f);
  EXPECT_EQ(snapshot.left.link.battery, 77);
  EXPECT_EQ(snapshot.left.link.connection, ConnectionStatus::Connected);
  // Empty wrist histories: the identity for both wrists, so the product protocol sends wrist records.
  EXPECT_EQ(snapshot.left.wrist, Quaternion{});
  EXPECT_EQ(snapshot.right.wrist, Quaternion{});
  // This is the trigger threshold set in the right hand's finger configuration above.
  EXPECT_EQ(snapshot.right.vrchat_weight_threshold, 0.7f);
  EXPECT_EQ(snapshot.left.vmc_pose, std::nullopt) << "VMC gets the plain skeleton";
  EXPECT_EQ(snapshot.left.serial, "SN1_LEFT");
  EXPECT_EQ(snapshot.right.serial, "SN1_RIGHT");
  EXPECT_EQ(snapshot.left.vr_kind, vr_msg::Fennick2Left);
  EXPECT_EQ(snapshot.right.vr_kind, vr_msg::Fennick2Right);
  // Only the right hand was given an index, and the left one stays empty rather than becoming 0.
  EXPECT_EQ(snapshot.left.vr_device_index, std::nullopt);
  EXPECT_EQ(snapshot.right.vr_device_index, 6u);
  EXPECT_EQ(snapshot.right_wrist_calibration, WristCalibrationPhase::Calibrating) << "the right hand's controller's";
}

TEST(Fennick2Snapshot, TakingTheVmcStatesHandsOutThePreviousOnesAndKeepsThisTicks) {
  prelude::MutexLocked<Fennick2Context> context(new_fennick2_context("SN1"));
  context.lock()->state.left.controller_state.general.button_a = ButtonState::Pressed;
  EXPECT_EQ(take_fennick2_snapshot("SN1", context, {}).vmc_previous, std::nullopt);
  EXPECT_EQ(context.lock()->vmc_previous, PreviousControllerStates{}) << "a snapshot that does not take them leaves them";
  // The first take returns the default states although button A is already pressed: the press is
  // only stored by this call and comes out of the next one.
  EXPECT_EQ(take_fennick2_snapshot("SN1", context, {.vmc_previous = true}).vmc_previous, PreviousControllerStates{});
  const auto again = take_fennick2_snapshot("SN1", context, {.vmc_previous = true}).vmc_previous;
  ASSERT_TRUE(again);
  EXPECT_EQ(again->left.button_a, ButtonState::Pressed);
}

TEST(Fennick2Snapshot, OnlyASnapshotThatTakesTheVrRequestsEmptiesTheQueue) {
  prelude::MutexLocked<Fennick2Context> context(new_fennick2_context("SN1"));
  external::vr::push_vr_controller_position_reset(context.lock()->vr_requests, 9);
  // The request is queued at this point, but a snapshot that did not ask for it reports none and
  // leaves it for the next call to take.
  EXPECT_TRUE(take_fennick2_snapshot("SN1", context, {}).vr_requests.empty());
  EXPECT_EQ(take_fennick2_snapshot("SN1", context, {.vr_requests = true}).vr_requests.size(), 1u);
  EXPECT_TRUE(context.lock()->vr_requests.empty());
}

}  // namespace
}  // namespace tessaron::device::fennick2
