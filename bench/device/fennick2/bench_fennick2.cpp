// Event processing of one finger-sensor packet into the hand state, and one
// device-task cycle with both hands streaming (frames, module input, gyro).
#include <benchmark/benchmark.h>

#include "device/fennick2/device_task.hpp"
#include "device/fennick2/process_events.hpp"
#include "device/null_link.hpp"

namespace {

using namespace tessaron;
using namespace tessaron::device::fennick2;

// Writes sixteen 16-bit readings, low byte first, after a two-byte start of which only byte 0 is
// set here. With base 1200, reading 2 is 1274 (0x04FA) and goes into bytes 6 and 7 as 0xFA, 0x04.
// The last reading ends at byte 33.
hc::packet::FingerSensor34 frame(bool is_left, std::uint16_t base) {
  hc::packet::FingerSensor34 p{is_left, {}};
  p.value.bytes[0] = 2;
  for (std::size_t i = 0; i < 16; ++i) {
    const auto v = static_cast<std::uint16_t>(base + 37 * i);
    p.value.bytes[2 + 2 * i] = static_cast<std::uint8_t>(v & 0xFF);
    p.value.bytes[3 + 2 * i] = static_cast<std::uint8_t>(v >> 8);
  }
  return p;
}

void BM_FingerSensorPacketToHandState(benchmark::State& state) {
  Fennick2Context context = new_fennick2_context("BENCH");
  // Only the left hand is marked connected, since the one packet processed below is a left-hand
  // one.
  context.state.left.device.connection = tessaron::device::shared::handheld_controller::version::ConnectionStatus::Connected;
  prelude::RwLocked<device::ExternalState> external;
  // Built once outside the loop, so making the event is not part of the measured time.
  const std::vector<Fennick2EventEntry> entries{packet_event(frame(true, 1200))};
  const auto now = MonotonicClock::now();
  for (auto _ : state) {
    auto actions = process_fennick2_events(entries, context, "BENCH", external, now);
    benchmark::DoNotOptimize(actions);
    // The packet's effect lands in the context rather than in the returned actions, so the sensor
    // state is handed over too.
    benchmark::DoNotOptimize(context.state.left.finger_sensors);
  }
}
BENCHMARK(BM_FingerSensorPacketToHandState);

void BM_DeviceCycleTwoHands(benchmark::State& state) {
  auto context = std::make_shared<prelude::MutexLocked<Fennick2Context>>(new_fennick2_context("BENCH"));
  Fennick2DeviceParts parts = new_fennick2_device_parts("BENCH", context);
  auto link = std::make_unique<bench::NullLink>();
  for (bool is_left : {true, false}) {
    // Each lock() here is a temporary released at the end of its statement, so no lock is still
    // held when the cycles start.
    context->lock()->hand(is_left).device.connection = tessaron::device::shared::handheld_controller::version::ConnectionStatus::Connected;
    context->lock()->hand(is_left).is_quorix_enabled = true;
    link->packets.push_back(frame(is_left, 1000));
    link->packets.push_back(hc::packet::Quorix2Input{is_left, {.bottom = true, .joystick_x = 200, .joystick_y = 150,
                                                               .trigger = 120}});
    link->packets.push_back(hc::packet::HandGyro{is_left, {1.0f, 0.0f, 0.0f, 0.0f}});
  }
  *parts.link->lock() = std::move(link);
  app::config::AppConfigStore store{app::config::AppConfig{}};
  prelude::RwLocked<device::ExternalState> external;
  // The callback takes any arguments and does nothing, so whatever the cycle reports through it
  // adds next to no cost.
  DeviceTaskEnvironment env{store, external, 0, [](auto...) {}};
  // There is no warm-up cycle here: the first cycle, which starts from the fresh context, is timed
  // with the rest.
  for (auto _ : state) {
    run_fennick2_device_cycle(parts, env);
  }
}
BENCHMARK(BM_DeviceCycleTwoHands);

}  // namespace
