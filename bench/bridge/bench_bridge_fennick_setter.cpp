// One first-generation glove setter's round trip over the bridge, from the page's
// request to the whole reply in hand: the dispatcher reads the arguments, writes the
// entry line, finds the device in the registry, changes its context and queues the
// persist. Compare with bench_bridge_invoke, whose command answers at once.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "command/core/dispatcher.hpp"
#include "command/fennick_commands.hpp"
#include "device/device_manager.hpp"
#include "prelude/runtime.hpp"
#include "round_trips.hpp"

namespace {

using namespace tessaron;

// The setter is asynchronous: nothing of it runs on the main thread.
class NoMainThread final : public command::MainThreadExecutor {
 public:
  void post(std::function<void()>) override { std::abort(); }
};

void BM_FennickSetterRoundTrip(benchmark::State& state) {
  prelude::start_runtime();
  auto parts = device::fennick::new_fennick_device_parts(
      "DEV1", std::make_shared<prelude::MutexLocked<device::fennick::FennickContext>>(
                  device::fennick::new_fennick_context("DEV1")));
  const auto events = parts.events;
  device::device_manager()->lock()->devices->lock()->devices.push_back(device::FennickDevice{std::move(parts)});

  NoMainThread main_thread;
  command::Dispatcher dispatcher(main_thread, command::fennick_command_bindings());
  {
    bench::BridgeRoundTrips trips(
        [&](bridge::Invocation& invocation, bridge::Responder& responder) {
          command::CommandCall call{invocation.command, std::move(invocation.args), invocation.window_label, nullptr,
                                    std::move(responder)};
          if (dispatcher.handle_invoke(call)) return true;
          responder = std::move(call.respond);
          return false;
        },
        R"({"cmd":"fennick_set_trigger_threshold","args":{"id":"DEV1","isLeft":true,"threshold":0.4}})");
    std::size_t calls = 0;
    for (auto _ : state) {
      benchmark::DoNotOptimize(trips.round_trip());
      // No device task drains the persists here: the queue is emptied as it would be.
      if (++calls % 1024 == 0) events->lock()->clear();
    }
  }
  device::device_manager()->lock()->devices->lock()->devices.clear();
}

BENCHMARK(BM_FennickSetterRoundTrip)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
