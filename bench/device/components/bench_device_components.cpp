// One skeleton solve, one binding evaluation and one haptics build, as the
// device task runs them for every estimation, controller packet and haptics tick.
#include <benchmark/benchmark.h>

#include "device/shared/components/controller/input/binding_evaluation.hpp"
#include "device/shared/components/haptics/haptics_state.hpp"
#include "device/shared/components/pose/hand_skeleton.hpp"

namespace {

using namespace tessaron::device::shared::components;

// Solves from fifteen flex values with no splay given. The input never changes, so DoNotOptimize
// has to consume the skeleton, or the compiler could drop the unused result.
void BM_SolveHandSkeleton(benchmark::State& state) {
  const pose::FingerFlexValues values{0.4f, 0.7f, 0.3f, 0.2f, 0.5f, 0.1f, 0.6f, 0.4f, 0.3f, 0.6f, 0.25f, 0.9f, 0.1f, 0.0f, 0.2f};
  for (auto _ : state) {
    benchmark::DoNotOptimize(pose::solve_hand_skeleton(values, std::nullopt, false));
  }
}
BENCHMARK(BM_SolveHandSkeleton);

// Uses the same fifteen flex values as BM_SolveHandSkeleton, so the difference between the two
// results is what passing splay angles costs. Change both lists together, or that comparison is
// lost.
void BM_SolveHandSkeletonWithSplay(benchmark::State& state) {
  const pose::FingerFlexValues values{0.4f, 0.7f, 0.3f, 0.2f, 0.5f, 0.1f, 0.6f, 0.4f, 0.3f, 0.6f, 0.25f, 0.9f, 0.1f, 0.0f, 0.2f};
  const pose::SplayAngles splay{10.0f, -4.0f, 1.0f, 3.0f, 6.0f};
  for (auto _ : state) {
    benchmark::DoNotOptimize(pose::solve_hand_skeleton(values, splay, false));
  }
}
BENCHMARK(BM_SolveHandSkeletonWithSplay);

// All thirteen inputs of a hand through the default binding set, Auto
// preference over the default external services.
void BM_EvaluateControllerBindings(benchmark::State& state) {
  using controller::input::InputValue;
  using M = tessaron::config_entity::v27::Quorix2InputMethod;
  // The shared configuration, external state and inputs are built once before the loop, so the
  // timing covers the evaluation alone.
  const auto shared = tessaron::config_entity::v27::default_shared_config();
  tessaron::prelude::RwLocked<tessaron::device::ExternalState> external;
  controller::input::InputMap inputs;
  // The inputs use different InputValue alternatives on purpose of coverage: Analog, ValueForce,
  // Bool and Button each occur at least once among the entries set here.
  inputs.set(M::IndexFinger, {InputValue::Analog{0.6f}});
  inputs.set(M::ThreeFingers, {InputValue::ValueForce{0.4f, 0.1f}});
  inputs.set(M::ThumbFinger, {InputValue::Bool{false}});
  inputs.set(M::JoystickX, {InputValue::Analog{0.2f}});
  inputs.set(M::JoystickY, {InputValue::Analog{-0.3f}});
  inputs.set(M::Trigger, {InputValue::Button{false, 0.5f}});
  // These seven buttons, all released, join the six inputs set above to make the thirteen. An
  // input added to the method enum needs its own entry here to be part of the measurement.
  for (M button : {M::ButtonJoystick, M::ButtonBody, M::ButtonTop, M::ButtonBottom, M::ButtonSystem,
                   M::ButtonTrackpadTop, M::ButtonTrackpadBottom}) {
    inputs.set(button, {InputValue::Bool{false}});
  }
  controller::input::MissingBindingSetWarning warning;
  const tessaron::config_entity::v27::ControllerBindingSetPreference preference{};
  for (auto _ : state) {
    auto result = controller::input::evaluate_controller_bindings(preference, shared, true, inputs, {}, warning, external);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_EvaluateControllerBindings);

// One finger-haptics command of a hand with channels on, one build per 80 ms.
void BM_BuildFingerHapticsCommand(benchmark::State& state) {
  // The clock is read once and then advanced by hand. Each build sees 80 ms gone by without the
  // benchmark having to wait: the third iteration builds for the start time plus 240 ms.
  auto now = MonotonicClock::now();
  haptics::HapticsState haptics = haptics::haptics_state_new(now);
  // Applied once, before the loop, so that counting the change is not part of the measured time.
  haptics::count_finger_haptics_change(haptics, haptics::Finger::Index, 1, true);
  for (auto _ : state) {
    now += std::chrono::milliseconds(80);
    benchmark::DoNotOptimize(haptics::build_finger_haptics_command(haptics, now));
  }
}
BENCHMARK(BM_BuildFingerHapticsCommand);

// One queued pulse drained into its payload.
void BM_DrainBodyHapticsPulse(benchmark::State& state) {
  // Time is simulated here as well, in steps of 50 ms from a single reading of the clock.
  auto now = MonotonicClock::now();
  haptics::HapticsState haptics = haptics::haptics_state_new(now);
  for (auto _ : state) {
    now += std::chrono::milliseconds(50);
    // Queuing and draining share one time point, and both are timed. Each iteration adds one
    // pulse, so the drain has to stay in the loop to keep pulses from piling up in the state.
    haptics::queue_body_haptics_pulse(haptics, 160.0f, 0.5f, 0.03f, now);
    benchmark::DoNotOptimize(haptics::drain_body_haptics_pulses(haptics, now));
  }
}
BENCHMARK(BM_DrainBodyHapticsPulse);

}  // namespace
