/*
 * Drives the output path from a device list to datagrams, and the input path back to the gloves.
 * Building a tick reads each glove's state and yields device lines plus packets that name a
 * target; sending then looks up the destination in the configuration store. In the other
 * direction, handlers turn received messages into haptics on a glove, into registered clients or
 * into noted receive times. The device list, glove contexts and client list sit behind locks, so a
 * test must release a guard before the tested code needs that lock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>

#include "device/external/codec/vmc/messages.hpp"
#include "device/external/codec/vr/request_queue.hpp"
#include "device/external/driver/output/osc_receivers.hpp"
#include "device/external/driver/output/output_tick.hpp"
#include "device/test_devices.hpp"
#include "support/count_text.hpp"
#include "support/eventually.hpp"
#include "support/log_capture.hpp"
#include "support/osc_bytes.hpp"
#include "support/udp_listener.hpp"

namespace tessaron::device::external {
namespace {

namespace asio = boost::asio;
using ipc::osc::OscMessage;
using ipc::osc::OscTarget;
using product_osc::OscHapticsRequest;
using product_osc::OscHapticsRequestKind;

// SN1 comes first and SN2 second; main names one of them, or is nullopt for no main glove. Each
// lock() guard is a temporary released at the end of its statement, so the next one can lock
// again.
SharedDeviceList two_gloves(std::optional<std::string> main) {
  auto list = std::make_shared<prelude::MutexLocked<DeviceList>>();
  list->lock()->devices.push_back(testing::fennick2_device("SN1"));
  list->lock()->devices.push_back(testing::fennick2_device("SN2"));
  list->lock()->main_handheld_controller_id = std::move(main);
  return list;
}

std::vector<OscTarget> targets(const OutputTick& tick) {
  std::vector<OscTarget> out;
  for (const auto& p : tick.packets) out.push_back(p.target);
  return out;
}

TEST(OutputTick, TheMainGloveFeedsVmcVrchatAndMotionBuilderTheOthersMotionBuilder) {
  app::config::AppConfigStore store(app::config::AppConfig{});
  // Making the second glove the main one separates list order from role: the packets must follow
  // the list, not put the main glove first.
  auto devices = two_gloves("SN2");
  auto list = devices->lock();
  std::get<Fennick2Device>(list->devices[1]).parts.context->lock()->state.right.controller_state.general.button_a =
      shared::components::controller::ButtonState::Pressed;
  const auto tick = collect_output_tick(*list, store);
  ASSERT_EQ(tick.devices.size(), 2u);
  EXPECT_FALSE(tick.devices[0].is_main);
  EXPECT_TRUE(tick.devices[1].is_main);
  // SN1 contributes one MotionBuilder packet. SN2 as the main glove contributes Vmc, VRChat and
  // MotionBuilder, in that order.
  EXPECT_EQ(targets(tick), (std::vector{OscTarget::MotionBuilder, OscTarget::Vmc, OscTarget::VRChat, OscTarget::MotionBuilder}));
  EXPECT_EQ(tick.packets[0].messages[0].arguments[0], ipc::osc::OscArgument{std::string("SN1")});
  EXPECT_EQ(tick.packets[3].messages[0].arguments[0], ipc::osc::OscArgument{std::string("SN2")});
  EXPECT_EQ(tick.packets[2].messages.size(), 44u);
  // The pressed button is an event once; the state it was compared with is now the current one.
  EXPECT_EQ(tick.packets[1].messages.size(), 1u + 32u + 2u + 1u);
  const auto again = collect_output_tick(*list, store);
  EXPECT_EQ(again.packets[1].messages.size(), 1u + 32u + 1u);
}

TEST(OutputTick, AFirstGenerationMainGloveFeedsVmcItsVrmSkeletonAndASecondDeviceOnlyMotionBuilder) {
  app::config::AppConfigStore store(app::config::AppConfig{});
  DeviceList list;
  list.devices.push_back(testing::fennick2_device("SN2"));
  list.devices.push_back(testing::fennick_device("SN0"));
  list.main_handheld_controller_id = "SN0";
  // One joint turned away from the rest pose marks this skeleton, so bones built from an untouched
  // one would not match below.
  shared::components::pose::HandSkeleton vrm_left = shared::components::pose::rest_hand_skeleton();
  vrm_left.index.mcp = {0.5f, 0.5f, 0.5f, 0.5f};
  std::get<FennickDevice>(list.devices[1]).parts.context->lock()->state.left.pose_vrm = vrm_left;
  const auto tick = collect_output_tick(list, store);
  ASSERT_EQ(tick.devices.size(), 2u);
  EXPECT_EQ(tick.devices[0].kind, product_osc::HcDeviceKind::Fennick2);
  EXPECT_EQ(tick.devices[1].kind, product_osc::HcDeviceKind::Fennick);
  EXPECT_TRUE(tick.devices[1].is_main);
  EXPECT_EQ(targets(tick), (std::vector{OscTarget::MotionBuilder, OscTarget::Vmc, OscTarget::VRChat, OscTarget::MotionBuilder}));
  EXPECT_EQ(tick.packets[0].messages[0].arguments[0], ipc::osc::OscArgument{std::string("SN2")});
  EXPECT_EQ(tick.packets[3].messages[0].arguments[0], ipc::osc::OscArgument{std::string("SN0")});
  // After the time message, the left hand's 16 bones, built from the skeleton prepared for VRM avatars.
  const auto& vmc = tick.packets[1].messages;
  ASSERT_GT(vmc.size(), 17u);
  const auto expected =
      vmc::build_vmc_bone_messages(vrm_left, shared::components::pose::Quaternion{}, {}, vmc::Side::Left);
  EXPECT_EQ(std::vector(vmc.begin() + 1, vmc.begin() + 17), expected);
}

TEST(OutputTick, NoMainControllerNoVrchatNorVmc) {
  app::config::AppConfigStore store(app::config::AppConfig{});
  auto devices = two_gloves(std::nullopt);
  const auto tick = collect_output_tick(*devices->lock(), store);
  EXPECT_EQ(targets(tick), (std::vector{OscTarget::MotionBuilder, OscTarget::MotionBuilder}));
  const auto empty = collect_output_tick(DeviceList{}, store);
  EXPECT_TRUE(empty.devices.empty());
  EXPECT_TRUE(empty.packets.empty());
}

TEST(OutputTick, MotionBuilderFallsBackToTheFamilyNameAndIdentityWrists) {
  app::config::AppConfigStore store(app::config::AppConfig{});
  auto devices = two_gloves(std::nullopt);
  auto list = devices->lock();
  {
    // The block ends this guard before collect_output_tick needs the same context.
    auto ctx = std::get<Fennick2Device>(list->devices[0]).parts.context->lock();
    // This non-ASCII name is not what goes out: argument 129 carries the family name instead.
    ctx->state.config.dongle.name = "ミトン";
    ctx->state.config.dongle.color = config_entity::v27::DeviceColor::Cyan;
  }
  const auto tick = collect_output_tick(*list, store);
  ASSERT_EQ(tick.packets[0].messages.size(), 1u);
  const auto& args = tick.packets[0].messages[0].arguments;
  // One id, 120 values not checked here, two wrist quaternions of four, the name and three colour
  // Ints: 1 + 120 + 8 + 1 + 3 = 133.
  ASSERT_EQ(args.size(), 133u);
  EXPECT_EQ(args[0], ipc::osc::OscArgument{std::string("SN1")});
  // Empty wrist histories: the identity (w 1, x 0, y 0, z 0) for both wrists.
  EXPECT_EQ(std::vector(args.begin() + 121, args.begin() + 129),
            (std::vector<ipc::osc::OscArgument>{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(args[129], ipc::osc::OscArgument{std::string("Fennick2")});
  EXPECT_EQ(std::vector(args.begin() + 130, args.end()), (std::vector<ipc::osc::OscArgument>{24, 255, 255}));
}

TEST(OutputTick, TheDeviceLineCarriesTheKindTheDongleAndBothHands) {
  using shared::handheld_controller::version::ConnectionStatus;
  app::config::AppConfigStore store(app::config::AppConfig{});
  auto devices = two_gloves("SN1");
  auto list = devices->lock();
  {
    auto ctx = std::get<Fennick2Device>(list->devices[0]).parts.context->lock();
    ctx->state.config.dongle.name = "Glove";
    ctx->state.left.device.connection = ConnectionStatus::Connected;
    ctx->state.left.device.battery = 77;
    // A hand that is still establishing its connection does not count as connected, so
    // right_connected must come out false.
    ctx->state.right.device.connection = ConnectionStatus::ConnectionEstablishing;
    ctx->state.dongle.device.ping = 3.5f;
  }
  const auto color = std::get<Fennick2Device>(list->devices[0]).parts.context->lock()->state.config.dongle.color;
  const auto tick = collect_output_tick(*list, store);
  ASSERT_EQ(tick.devices.size(), 2u);
  EXPECT_EQ(tick.devices[0], (product_osc::HcDeviceInfo{.device_id = "SN1",
                                                          .is_main = true,
                                                          .kind = product_osc::HcDeviceKind::Fennick2,
                                                          .name = "Glove",
                                                          .color = color,
                                                          .dongle_ping = 3.5f,
                                                          .left_connected = true,
                                                          .left_battery = 77,
                                                          .left_ping = 0.0f,
                                                          .right_connected = false,
                                                          .right_battery = 0,
                                                          .right_ping = 0.0f}));
}

TEST(DeviceTick, OneSnapshotServesBothOutputsAndTakesTheVrRequestsOnlyForTheSender) {
  app::config::AppConfigStore store(app::config::AppConfig{});
  auto devices = two_gloves("SN2");
  auto list = devices->lock();
  // Refers to the lockable object, not to a guard, so the lines below can lock it briefly and
  // leave it free for take_device_tick.
  auto& main_context = *std::get<Fennick2Device>(list->devices[1]).parts.context;
  vr::push_vr_controller_position_reset(main_context.lock()->vr_requests, 1);
  const auto queued = [&] { return main_context.lock()->vr_requests.size(); };

  // Without a VR sender the request must stay queued; taken out here, it would be lost.
  auto osc_only = take_device_tick(*list, false);
  ASSERT_EQ(osc_only.main, 1u);
  EXPECT_TRUE(osc_only.devices[1].vr_requests.empty());
  EXPECT_EQ(queued(), 1u);

  // With the flag set, the queue is emptied into the snapshot, so a later tick would not see the
  // request again.
  auto both = take_device_tick(*list, true);
  EXPECT_EQ(queued(), 0u);
  const auto output = build_output_tick(both, store);
  EXPECT_EQ(targets(output), (std::vector{OscTarget::MotionBuilder, OscTarget::Vmc, OscTarget::VRChat, OscTarget::MotionBuilder}));
  const auto main = release_main_snapshot(both);
  ASSERT_TRUE(main);
  EXPECT_EQ(main->device_id, "SN2");
  EXPECT_EQ(main->vr_requests.size(), 1u);
  // The list is gone at the end of this statement, so the tick has to hold its own data for the
  // next line.
  auto without_main = take_device_tick(*two_gloves(std::nullopt)->lock(), true);
  EXPECT_FALSE(release_main_snapshot(without_main));
}

TEST(OutputDestination, SwitchesAddressesAndPortsAsConfigured) {
  app::config::AppConfig config;
  config.vmc_ip = "192.168.1.5";
  config.vmc_port = 39539;
  config.motionbuilder_ip = "";
  config.motionbuilder_port = 7;
  // All three switches are off in a default AppConfig, so a filled-in address alone enables
  // nothing.
  for (auto target : {OscTarget::VRChat, OscTarget::Vmc, OscTarget::MotionBuilder}) {
    EXPECT_EQ(output_destination(target, config), std::nullopt);
  }
  config.is_vrc_osc_enabled = config.is_vmc_enabled = config.is_motionbuilder_enabled = true;
  EXPECT_EQ(output_destination(OscTarget::VRChat, config), "127.0.0.1:9000");
  EXPECT_EQ(output_destination(OscTarget::Vmc, config), "192.168.1.5:39539");
  // Address and port are joined as they stand: an empty ip leaves just the colon and the port,
  // with no default put in its place.
  EXPECT_EQ(output_destination(OscTarget::MotionBuilder, config), ":7");
}

TEST(SendOutputTick, EachPacketGoesWhereTheConfigurationSaysAtThatMoment) {
  test_support::UdpListener vmc;
  test_support::UdpListener motionbuilder;
  app::config::AppConfig config;
  config.is_vmc_enabled = true;
  config.vmc_port = vmc.port();
  config.is_motionbuilder_enabled = true;
  config.motionbuilder_port = motionbuilder.port();
  app::config::AppConfigStore store(config);
  auto devices = two_gloves("SN1");
  const auto tick = collect_output_tick(*devices->lock(), store);
  asio::io_context io;
  auto socket = ipc::osc::bind_udp_socket(io.get_executor(), "0.0.0.0:0").value();
  auto sent = asio::co_spawn(io, send_output_tick(socket, tick, store), asio::use_future);
  io.run();
  sent.get();
  using namespace test_support::osc_bytes;
  // The tick holds one MotionBuilder message for each of the two gloves, whichever of them is the
  // main one.
  for (int i = 0; i < 2; ++i) {
    const auto packet = motionbuilder.receive();
    ASSERT_TRUE(packet);
    EXPECT_EQ(Bytes(packet->begin(), packet->begin() + 12), str("/Fennick"));
  }
  const auto time = vmc.receive();  // a tick's first VMC message, in a datagram of its own
  ASSERT_TRUE(time);
  EXPECT_EQ(Bytes(time->begin(), time->begin() + 16), cat({str("/VMC/Ext/T"), str(",f")}));
  // Switched off: the next tick sends nothing there.
  store.change([](app::config::AppConfig& c) { c.is_motionbuilder_enabled = false; });
  motionbuilder.set_limit(std::chrono::milliseconds(200));
  // Drains datagrams left from the first send, so the last check sees only what the second one
  // produces.
  while (motionbuilder.receive()) {
  }
  // run() stopped the context when it ran out of work; without restart() the next run() would
  // return at once.
  io.restart();
  auto again = asio::co_spawn(io, send_output_tick(socket, tick, store), asio::use_future);
  io.run();
  again.get();
  EXPECT_EQ(motionbuilder.receive(), std::nullopt);
}

TEST(ReceivedHaptics, RequestsReachTheAddressedHand) {
  auto devices = two_gloves("SN2");
  auto& clients = product_osc::hc_clients();
  const auto handler = product_osc_handler(devices, clients);
  const ipc::osc::Udp::endpoint sender(asio::ip::make_address("127.0.0.1"), 5555);
  // The arguments are version 1, left hand, four finger values and the mask 15. The first finger
  // value, 3, has bits 0 and 1 set, which turns on columns 0 and 1 of row 0 and leaves column 2
  // off.
  handler({"/TN/HC/SN1/Haptics/Finger", {1, 1, 3, 0, 0, 0, 15}}, sender);
  // An empty id addresses the main glove, SN2; side 0 means the right hand.
  handler({"/TN/HC//Haptics/Body", {1, 0, 160.0f, 0.5f, 0.1f}}, sender);
  // An unknown id is dropped. The request names the left hand, so a fallback to the main glove
  // would show up as a pulse in SN2's left hand.
  handler({"/TN/HC/NOPE/Haptics/Body", {1, 1, 160.0f, 0.5f, 0.1f}}, sender);
  // Locked only after the handler calls, since the handler has to lock the list itself.
  auto list = devices->lock();
  {
    auto first = std::get<Fennick2Device>(list->devices[0]).parts.context->lock();
    const auto& h = first->left.haptics;
    EXPECT_TRUE(h.osc_matrix[0][0]);
    EXPECT_TRUE(h.osc_matrix[0][1]);
    EXPECT_FALSE(h.osc_matrix[0][2]);
    EXPECT_EQ(h.finger_mask, 15);
    EXPECT_TRUE(first->right.haptics.body_pulses.empty());
  }
  auto second = std::get<Fennick2Device>(list->devices[1]).parts.context->lock();
  ASSERT_EQ(second->right.haptics.body_pulses.size(), 1u);
  EXPECT_EQ(second->right.haptics.body_pulses[0], (shared::components::haptics::BodyPulse{160.0f, 0.5f, 0.1f}));
  EXPECT_TRUE(second->left.haptics.body_pulses.empty());
}

TEST(ReceivedRegistration, ConnectAndDisconnectUseTheSendersAddress) {
  product_osc::HcClients clients;
  const auto handler = product_osc_handler(two_gloves(std::nullopt), clients);
  // The client is stored under the sender's ip with the port from the message; the source port
  // 40000 is not used.
  handler({"/TN/HC/Connect", {9001}}, {asio::ip::make_address("10.1.2.3"), 40000});
  ASSERT_EQ(clients.read()->clients.size(), 1u);
  EXPECT_EQ(clients.read()->clients[0].ip, "10.1.2.3");
  EXPECT_EQ(clients.read()->clients[0].port, 9001u);
  // Neither the port in the message nor the source port matches the Connect, yet the client goes:
  // the sender's ip decides.
  handler({"/TN/HC/Disconnect", {1}}, {asio::ip::make_address("10.1.2.3"), 40001});
  EXPECT_TRUE(clients.read()->clients.empty());
}

// A Connect datagram for `port`, as a client program sends it.
test_support::osc_bytes::Bytes connect_datagram(std::uint16_t port) {
  using namespace test_support::osc_bytes;
  return cat({str("/TN/HC/Connect"), str(",i"), i32(port)});
}

TEST(ReceivedRegistration, AFloodOfConnectsLeavesTheRegisteredClientsReceiving) {
  test_support::install_logger_once();
  test_support::LogCapture log;
  asio::io_context io;
  product_osc::HcClients clients;
  clients.write()->socket.emplace(ipc::osc::bind_udp_socket(io.get_executor(), "127.0.0.1:0").value());
  auto receiving = ipc::osc::bind_udp_socket(io.get_executor(), "127.0.0.1:0").value();
  const std::uint16_t port = receiving.local_endpoint().port();
  // Atomic because the io thread counts while the test thread waits.
  std::atomic<int> handled = 0;
  asio::co_spawn(io,
                 ipc::osc::run_osc_receiver(std::move(receiving),
                                            [&, product = product_osc_handler(two_gloves(std::nullopt), clients)](
                                                const OscMessage& message, const ipc::osc::Udp::endpoint& sender) {
                                              product(message, sender);
                                              // Counted after the product handler returns, so a
                                              // reached count means the client list already
                                              // reflects those messages.
                                              ++handled;
                                            }),
                 asio::detached);
  std::thread thread([&] { io.run(); });
  const auto wait_handled = [&](int count) {
    return test_support::eventually([&] { return handled == count; });
  };

  // 32 clients on eight addresses, four on each, fill the list.
  std::vector<std::unique_ptr<test_support::UdpListener>> registered;
  // i / 4 + 1 puts clients 0 to 3 on the first address and clients 28 to 31 on the eighth.
  for (int i = 0; i < 32; ++i) {
    const auto address = "127.0.1." + std::to_string(i / 4 + 1);
    // Each has its datagram at once when it was sent: the limit only bounds a failing run.
    registered.push_back(std::make_unique<test_support::UdpListener>(std::chrono::milliseconds(500), address.c_str()));
    // Sent from the listener's own socket, so that the registered ip, taken from the sender, and
    // the port both lead back to it.
    registered.back()->send_to(port, connect_datagram(registered.back()->port()));
  }
  // Waits until the list is full before the flood starts; a flood Connect handled earlier could
  // take a place meant for a registered client.
  ASSERT_TRUE(wait_handled(32));
  ASSERT_EQ(clients.read()->clients.size(), 32u);
  // 32 Connects naming ports nobody listens on from one sender, and 32 from addresses of their own.
  test_support::UdpListener one_sender(std::chrono::milliseconds(3000), "127.0.2.1");
  for (std::uint16_t i = 0; i < 32; ++i) one_sender.send_to(port, connect_datagram(static_cast<std::uint16_t>(1000 + i)));
  for (int i = 0; i < 32; ++i) {
    const auto address = "127.0.3." + std::to_string(i + 1);
    test_support::UdpListener(std::chrono::milliseconds(3000), address.c_str())
        .send_to(port, connect_datagram(static_cast<std::uint16_t>(2000 + i)));
  }
  ASSERT_TRUE(wait_handled(96));

  product_osc::send_hc_message(clients, {"/TN/HC/Device", {1}});
  using namespace test_support::osc_bytes;
  const Bytes expected = cat({str("/TN/HC/Device"), str(",i"), i32(1)});
  int receiving_clients = 0;
  // A client whose wait runs out returns nullopt, which never equals the expected bytes and leaves
  // the sum below 32.
  for (auto& client : registered) receiving_clients += client->receive() == expected ? 1 : 0;
  EXPECT_EQ(receiving_clients, 32);
  // The line for this sender's first refused Connect, port 1000, must appear exactly once. The
  // refusal rests on each registered client having connected within 60 s, so the steps above must
  // not take longer.
  EXPECT_EQ(test_support::count_text(log.text(), "TNP client refused (HC): 127.0.2.1:1000: 32 clients are registered and "
                                                 "each has sent a Connect in the last 60 s"),
            1u)
      << log.text();
  // The receiver keeps waiting for datagrams, so without stop() run() would not return and join()
  // would block.
  io.stop();
  thread.join();
}

TEST(VrchatReceiver, OnlyTheGestureToggleIsNoted) {
  auto external = std::make_shared<prelude::RwLocked<ExternalState>>();
  const auto handler = vrchat_osc_handler(external);
  // Another avatar parameter must leave no receive time, or ordinary VRChat traffic would pass for
  // the toggle.
  handler({"/avatar/parameters/GestureLeft", {1}}, {});
  EXPECT_TRUE(external->read()->osc_receive_times.empty());
  handler({std::string(kVrchatGestureToggleAddress), {true}}, {});
  EXPECT_EQ(external->read()->osc_receive_times.size(), 1u);
}

}  // namespace
}  // namespace tessaron::device::external
