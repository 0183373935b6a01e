#include "device/fennick2/outputs/outputs.hpp"

#include <gtest/gtest.h>

namespace tessaron::device::fennick2 {
namespace {

using config_entity::v27::DeviceColor;
using ipc::osc::OscArgument;
using protocol::hc::HcDeviceKind;
using shared::handheld_controller::version::ConnectionStatus;

Fennick2Context context_named(std::string name) {
  auto context = new_fennick2_context("SN1");
  context.state.config.dongle.name = std::move(name);
  return context;
}

TEST(Fennick2Outputs, MotionBuilderFallsBackToTheFamilyNameAndIdentityWrists) {
  prelude::MutexLocked<Fennick2Context> context(context_named("ミトン"));
  context.lock()->state.config.dongle.color = DeviceColor::Cyan;
  const auto packet = build_fennick2_motionbuilder_message("SN1", context);
  ASSERT_EQ(packet.messages.size(), 1u);
  const auto& args = packet.messages[0].arguments;
  ASSERT_EQ(args.size(), 133u);
  EXPECT_EQ(args[0], OscArgument{std::string("SN1")});
  // Empty wrist histories: the identity (w 1, x 0, y 0, z 0) for both wrists.
  EXPECT_EQ(std::vector(args.begin() + 121, args.begin() + 129),
            (std::vector<OscArgument>{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(args[129], OscArgument{std::string("Fennick2")});
  EXPECT_EQ(std::vector(args.begin() + 130, args.end()), (std::vector<OscArgument>{24, 255, 255}));
}

TEST(Fennick2Outputs, SnapshotAndDeviceLine) {
  prelude::MutexLocked<Fennick2Context> context(context_named("Glove"));
  {
    auto ctx = context.lock();
    ctx->state.left.device.connection = ConnectionStatus::Connected;
    ctx->state.left.device.battery = 77;
    ctx->state.right.device.connection = ConnectionStatus::ConnectionEstablishing;
    ctx->state.dongle.device.ping = 3.5f;
  }
  EXPECT_EQ(build_fennick2_hc_snapshot("SN1", context).entries.size(), 8u);
  const auto info = build_fennick2_hc_device_info("SN1", std::string("SN1"), context);
  EXPECT_EQ(info, (HcDeviceInfo{.device_id = "SN1",
                                .is_main = true,
                                .kind = HcDeviceKind::Fennick2,
                                .name = "Glove",
                                .color = context.lock()->state.config.dongle.color,
                                .dongle_ping = 3.5f,
                                .left_connected = true,
                                .left_battery = 77,
                                .left_ping = 0.0f,
                                .right_connected = false,
                                .right_battery = 0,
                                .right_ping = 0.0f}));
}

}  // namespace
}  // namespace tessaron::device::fennick2
