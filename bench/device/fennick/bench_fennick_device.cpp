// bench_fennick_device: the first-generation glove's event processing.
//   FingerSensorPacketToHandState: one FingerSensor20 packet into its hand's state.
//   DeviceCycleTwoHands: one 10 ms device-task cycle with both hands streaming (finger
//   frame, built-in controller, wrist), their finger models run through the embedded
//   model, and the requests it produces.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include "device/fennick/device_task.hpp"
#include "device/fennick/finger_sensor/finger_estimation.hpp"
#include "device/fennick/process_events.hpp"
#include "device/null_link.hpp"
#include "support/beside_executable.hpp"

namespace {

using namespace tessaron;
using namespace tessaron::device::fennick;
using tessaron::device::shared::handheld_controller::version::ConnectionStatus;

// Packs ten 16-bit readings, low byte first, each 37 above the one before. With base 1000, reading
// 1 is 1037 (0x040D), so byte 2 holds 0x0D and byte 3 holds 0x04.
hc::packet::FingerSensor20 frame(bool is_left, std::uint16_t base) {
  hc::packet::FingerSensor20 p{is_left, {}};
  for (std::size_t i = 0; i < 10; ++i) {
    const auto v = static_cast<std::uint16_t>(base + 37 * i);
    p.value.bytes[2 * i] = static_cast<std::uint8_t>(v & 0xFF);
    p.value.bytes[2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
  }
  return p;
}

// Writes the connection state directly, because none of the packets used here reports a
// connection. The caller must hold the context's lock.
void connect_both(FennickContext& context) {
  for (bool is_left : {true, false}) context.hand(is_left).device.connection = ConnectionStatus::Connected;
}

void FingerSensorPacketToHandState(benchmark::State& state) {
  prelude::MutexLocked<FennickContext> context(new_fennick_context("BENCH"));
  // The temporary guard lives until the end of this statement, so the mutex is free again before
  // process_fennick_events is handed it.
  connect_both(*context.lock());
  prelude::RwLocked<device::ExternalState> external;
  // One fixed time serves all iterations, so no time passes between packets as far as the
  // processing can tell.
  const auto now = MonotonicClock::now();
  for (auto _ : state) {
    auto actions = process_fennick_events("BENCH", {packet_event(frame(true, 1200))}, context, external, now);
    benchmark::DoNotOptimize(actions);
  }
}
BENCHMARK(FingerSensorPacketToHandState);

void DeviceCycleTwoHands(benchmark::State& state) {
  ::setenv("TESSARON_TFLITE_LIBRARY", test_support::beside_executable(TESSARON_BENCH_TFLITE_LIBRARY).c_str(), 1);
  // Shared with the device parts, so the pose check below reads the same context that the cycle
  // works on.
  auto context = std::make_shared<prelude::MutexLocked<FennickContext>>(new_fennick_context("BENCH"));
  FennickDeviceParts parts = new_fennick_device_parts("BENCH", context);
  auto link = std::make_unique<bench::NullLink>();
  {
    // The guard is confined to this block: the lock must be released before the first cycle runs
    // on the same context.
    auto ctx = context->lock();
    connect_both(*ctx);
    for (bool is_left : {true, false}) {
      ctx->runtime(is_left).model = make_fennick_tflite_finger_model(ctx->runtime(is_left).hand_id, is_left);
      // Sets every bend value to 3000, well above the frame's readings, which run from 1000 to
      // 1333 (1000 + 37 * 9).
      ctx->glove(is_left).hand_pose_calibration_result.pose_bend.fill(3000.0f);
      link->packets.push_back(frame(is_left, 1000));
      link->packets.push_back(hc::packet::ControllerInput{is_left, {.button0 = true, .joystick_x = 2400,
                                                                    .joystick_y = 1750}});
      link->packets.push_back(hc::packet::HandGyro{is_left, {1.0f, 0.0f, 0.0f, 0.0f}});
    }
  }
  *parts.link->lock() = std::move(link);
  prelude::RwLocked<device::ExternalState> external;
  FennickDeviceTaskEnvironment env{external, [](const std::string&, prelude::MutexLocked<FennickContext>&) {}};
  // One untimed cycle comes first, so the check below can tell whether a pose was produced. If the
  // left hand is still at rest, the benchmark ends with an error instead of timing cycles without
  // a working model.
  run_fennick_device_cycle(parts, env);
  if (context->lock()->state.left.pose == device::shared::components::pose::rest_hand_skeleton()) {
    state.SkipWithError("the finger model gave no pose");
    return;
  }
  // The link returns the same six packets, three per hand, on each receive, so the load stays the
  // same from cycle to cycle.
  for (auto _ : state) run_fennick_device_cycle(parts, env);
}
BENCHMARK(DeviceCycleTwoHands);

}  // namespace
