// bench_verlane: the cost of the sheet sensor's processing.
//   Estimate: one hand's finger estimate from its newest reading (target: at most 1 us).
//   DeviceCycle: one device-task cycle with both sheets connected and streaming, each
//   reading estimated, solved and classified, the requests sent to a link that drops
//   them (target: at most 10 us of CPU). The cycle runs every 10 ms.
#include <benchmark/benchmark.h>

#include "device/verlane/context/estimator.hpp"
#include "device/verlane/device_task.hpp"

namespace verlane = tessaron::device::verlane;
namespace hc = tessaron::device::shared::handheld_controller;

namespace {

verlane::CalibrationResult calibration() {
  verlane::CalibrationResult c;
  c.pose_straight.fill(300.0f);
  c.pose_bend.fill(2800.0f);
  return c;
}

void Estimate(benchmark::State& state) {
  std::deque<verlane::SheetReading> samples{{120, 340, 560, 780, 900, 1500, 610, 2430, 270, 880}};
  const verlane::GeneralControllerState controller;
  const verlane::CalibrationResult c = calibration();
  for (auto _ : state) {
    float& moving = samples.front()[6];
    moving = moving < 3000.0f ? moving + 1.0f : 0.0f;  // a moving finger, not one repeated input
    auto estimate = verlane::estimate_verlane_finger_values(samples, controller, c, false);
    benchmark::DoNotOptimize(estimate);
  }
}
BENCHMARK(Estimate);

// Hands the cycle one reading per sheet, as a streaming dongle does every 10 ms.
class StreamingLink final : public hc::HandheldControllerHandler {
 public:
  bool is_alive() override { return true; }
  std::vector<hc::HandheldControllerPacket> receive_packets() override {
    reading_ = static_cast<std::uint8_t>(reading_ + 1);
    hc::packet::FingerSensor20 left{true, {}};
    left.value.bytes.fill(reading_);
    hc::packet::FingerSensor20 right{false, {}};
    right.value.bytes.fill(static_cast<std::uint8_t>(reading_ ^ 0x55));
    return {left, right};
  }
  void push_request(hc::HandheldControllerRequest) override {}
  void flush_requests() override {}

 private:
  std::uint8_t reading_ = 0;
};

void DeviceCycle(benchmark::State& state) {
  auto context = std::make_shared<tessaron::prelude::MutexLocked<verlane::VerlaneContext>>(
      verlane::new_verlane_context("BENCH"));
  {
    auto locked = context->lock();
    for (bool is_left : {true, false}) {
      locked->hand(is_left).device.connection = hc::version::ConnectionStatus::Connected;
      locked->sheet(is_left).calibration_result = calibration();
    }
  }
  verlane::VerlaneDeviceParts parts = verlane::new_verlane_device_parts("BENCH", context);
  *parts.link->lock() = std::make_unique<StreamingLink>();
  const verlane::VerlanePersist persist = [](const std::string&, auto&) {};
  for (auto _ : state) verlane::run_verlane_device_cycle(parts, persist);
}
BENCHMARK(DeviceCycle)->MeasureProcessCPUTime();

}  // namespace
