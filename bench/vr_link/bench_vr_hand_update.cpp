// One glove hand's update to the VR driver: filled from a pose and a controller state,
// encoded, and sent as one message over a SOCK_SEQPACKET socket pair; and one whole
// sender tick for a main device with both hands named.
#include <sys/socket.h>
#include <unistd.h>

#include <array>

#include <benchmark/benchmark.h>

#include "device/external/codec/vr/hand_update.hpp"
#include "device/external/driver/vr/vr_sender.hpp"
#include "device/test_devices.hpp"

namespace {

using namespace tessaron;
using device::shared::components::controller::ButtonState;

// The angle starts at 0.3 and grows by 0.1 per finger, so no two fingers carry the same numbers:
// the index gets splay -3 and flex 0.3, 0.4, 0.5, the little finger splay -6 and flex 0.6, 0.7,
// 0.8.
device::external::vr::HandSkeleton bent_pose() {
  device::external::vr::HandSkeleton pose;
  pose.thumb.cmc = {0.9f, 0.18f, 0.18f, 0.36f};
  float angle = 0.3f;
  for (auto* finger : {&pose.index, &pose.middle, &pose.ring, &pose.little}) {
    finger->splay = -angle * 10.0f;
    finger->flex = {angle, angle + 0.1f, angle + 0.2f};
    angle += 0.1f;
  }
  return pose;
}

device::external::vr::GeneralControllerState busy_controller() {
  device::external::vr::GeneralControllerState c;
  c.button_a = ButtonState::Pressed;
  c.trigger = {ButtonState::Touched, 0.4f};
  c.joystick = {ButtonState::Idle, 0.25f, -0.5f};
  c.grip = {ButtonState::Pressed, 1.0f, 0.75f};
  return c;
}

void BM_FillAndEncodeHandUpdate(benchmark::State& state) {
  const auto pose = bent_pose();
  const auto controller = busy_controller();
  for (auto _ : state) {
    // Built anew in every pass, because the encoder is given the message by move; the timing
    // therefore includes constructing and filling it.
    vr_msg::AppMessage message;
    *message.mutable_glove_hand_update() = device::external::vr::fill_vr_hand_update(3, pose, controller);
    benchmark::DoNotOptimize(vr_msg::encode_app_message(std::move(message)));
  }
}
BENCHMARK(BM_FillAndEncodeHandUpdate);

// Both ends of the pair are used on this one thread, so a pass times the fill, the encoding, the
// send and the matching receive together.
void BM_FillEncodeAndSendHandUpdate(benchmark::State& state) {
  std::array<int, 2> pair{};
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair.data()) != 0) {
    state.SkipWithError("socketpair failed");
    return;
  }
  const auto pose = bent_pose();
  const auto controller = busy_controller();
  std::array<std::uint8_t, 512> sink{};
  for (auto _ : state) {
    vr_msg::AppMessage message;
    *message.mutable_glove_hand_update() = device::external::vr::fill_vr_hand_update(3, pose, controller);
    const auto bytes = vr_msg::encode_app_message(std::move(message));
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would end
    // the process.
    benchmark::DoNotOptimize(::send(pair[0], bytes.data(), bytes.size(), MSG_NOSIGNAL));
    // Taking each message out again keeps the socket's queue from filling, which would block the
    // next send for good.
    benchmark::DoNotOptimize(::recv(pair[1], sink.data(), sink.size(), 0));  // the driver's read
  }
  ::close(pair[0]);
  ::close(pair[1]);
}
BENCHMARK(BM_FillEncodeAndSendHandUpdate);

void BM_SenderTickForOneGlove(benchmark::State& state) {
  prelude::MutexLocked<device::DeviceList> devices;
  {
    // Both guards live only in this block, so the locks are released before the loop hands the
    // still wrapped list to collect_vr_tick.
    auto list = devices.lock();
    list->devices.push_back(device::testing::fennick2_device("SN1"));
    list->main_handheld_controller_id = "SN1";
    auto context = std::get<device::Fennick2Device>(list->devices[0]).parts.context->lock();
    context->left.vr_device_index = 1;
    context->right.vr_device_index = 2;
    context->state.left.pose = context->state.right.pose = bent_pose();
  }
  auto trackers = app::context::new_vr_tracker_list();
  for (auto _ : state) {
    // Times collecting and encoding only; nothing is sent here.
    for (auto& message : device::external::vr::collect_vr_tick(devices, *trackers)) {
      benchmark::DoNotOptimize(vr_msg::encode_app_message(std::move(message)));
    }
  }
}
BENCHMARK(BM_SenderTickForOneGlove);

}  // namespace
