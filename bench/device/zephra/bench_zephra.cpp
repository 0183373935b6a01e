// bench_zephra: the cost of the hand-pose estimator.
//   EstimationStep: one hand's step on its estimation tick (goal: 50 us or less on one core).
//   EstimationStepWithCandidates: the same while a selection offers three candidates.
//   FourHandsEveryTick: two gloves' four steps as one device-runtime wake-up runs them,
//   one wake-up per 10 ms tick (the thread sleeps in between, as in the program); CPU
//   time per tick. A core that has slept runs the steps several times slower than a
//   busy one, which is what the program's pose models cost in the system benchmark.
//   FullSelection/<frames>: all eighteen models scored over a recording, on a pool of two
//   threads, until the candidates are published (goal: 1 s or less); cpu_ms_all_threads
//   is the processor time of all threads per selection. 1500 frames is a
//   typical recording: four poses held for about 15 s in all at one estimation per 10 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <thread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/thread_pool.hpp>

#include "device/fennick2/hand_estimation_model/zephra/selection.hpp"
#include "golden_vectors.hpp"

namespace zephra = tessaron::device::fennick2::hand_estimation_model::zephra;
namespace golden = zephra::golden;

namespace {

const std::vector<zephra::SensorFrame>& frames() { return golden::kRecordedSessions[0].frames; }

void step_loop(benchmark::State& state, bool with_candidates) {
  golden::use_test_onnx_runtime();
  auto estimator = std::move(zephra::create_zephra_estimator("BENCH_LEFT", true, 4)).value();
  if (with_candidates) {
    golden::offer_candidates(*estimator.candidates, {1, 0, 2});
  }
  const auto calibration = golden::golden_calibration();
  auto hand = tessaron::device::fennick2::default_fennick2_hand_state();
  std::size_t next = 0;
  for (auto _ : state) {
    run_zephra_estimation_step(estimator, &frames()[next], calibration, 1.0f, {hand.pose, hand.candidate_poses});
    next = (next + 1) % frames().size();
    benchmark::DoNotOptimize(hand);
  }
}

void BM_EstimationStep(benchmark::State& state) { step_loop(state, false); }

void BM_FourHandsEveryTick(benchmark::State& state) {
  golden::use_test_onnx_runtime();
  std::vector<zephra::ZephraEstimator> hands;
  for (bool is_left : {true, false, true, false}) {
    hands.push_back(std::move(zephra::create_zephra_estimator("BENCH", is_left, 0)).value());
  }
  const auto calibration = golden::golden_calibration();
  auto hand = tessaron::device::fennick2::default_fennick2_hand_state();
  std::size_t next = 0;
  for (auto _ : state) {
    for (auto& estimator : hands) {
      run_zephra_estimation_step(estimator, &frames()[next], calibration, 1.0f, {hand.pose, hand.candidate_poses});
    }
    next = (next + 1) % frames().size();
    benchmark::DoNotOptimize(hand);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}
void BM_EstimationStepWithCandidates(benchmark::State& state) { step_loop(state, true); }

void BM_FullSelection(benchmark::State& state) {
  golden::use_test_onnx_runtime();
  zephra::ZephraScoringInput input{.frames = {}, .calibration = golden::golden_calibration(), .splay_gain = 1.0f,
                                   .is_left = true};
  for (std::size_t i = 0; input.frames.size() < static_cast<std::size_t>(state.range(0)); ++i) {
    input.frames.push_back({frames()[i % frames().size()], std::nullopt});
  }
  boost::asio::thread_pool pool(2);
  const std::clock_t cpu_start = std::clock();
  for (auto _ : state) {
    auto recording = std::make_shared<zephra::ZephraRecording>(std::vector<zephra::ImitatedPoseFrame>{});
    auto candidates = std::make_shared<zephra::ZephraCandidates>();
    boost::asio::io_context runtime;
    boost::asio::co_spawn(runtime, zephra::zephra_model_selection_task(input, recording, candidates, pool),
                          boost::asio::detached);
    runtime.run();
    if (!candidates->lock()->has_value()) state.SkipWithError("no candidates were published");
  }
  state.counters["frames"] = static_cast<double>(input.frames.size());
  // The work of every thread, per selection: on a loaded machine the wall time says
  // little, this divided by the pool's two threads is what two free cores would take.
  state.counters["cpu_ms_all_threads"] = benchmark::Counter(
      1000.0 * static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC / static_cast<double>(state.iterations()));
}

}  // namespace

BENCHMARK(BM_EstimationStep);
BENCHMARK(BM_EstimationStepWithCandidates);
BENCHMARK(BM_FourHandsEveryTick)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_FullSelection)->Arg(600)->Arg(1500)->Unit(benchmark::kMillisecond)->UseRealTime();
