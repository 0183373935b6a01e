// One command round trip over the bridge, from the page's request to the whole reply
// in hand, for an answer the size of the configuration. The command's answer reaches
// the reply as the JSON text it wrote; for comparison, the same answer taken as a JSON
// value first (parsed and written again, as the shell's own facilities answer).
#include <benchmark/benchmark.h>

#include <string>

#include <boost/json.hpp>

#include "round_trips.hpp"

namespace {

using namespace tessaron;

// About 8 KiB of records with the numbers a configuration holds.
std::string configuration_like_answer() {
  boost::json::array hands;
  for (int i = 0; i < 40; ++i) {
    hands.push_back(boost::json::object{{"name", "hand " + std::to_string(i)},
                                        {"threshold", 0.1 * i + 0.05},
                                        {"curve", boost::json::array{0.25, 0.5, 0.75, 1.0 / (i + 3)}},
                                        {"enabled", i % 2 == 0},
                                        {"port", 9000 + i}});
  }
  return boost::json::serialize(boost::json::object{{"hands", hands}});
}

void round_trips(benchmark::State& state, bool as_text) {
  const std::string answer = configuration_like_answer();
  bench::BridgeRoundTrips trips(
      [&](bridge::Invocation&, bridge::Responder& responder) {
        if (as_text) {
          responder(bridge::Answer{true, answer});
        } else {
          responder.resolve(boost::json::parse(answer));
        }
        return true;
      },
      R"({"cmd":"config_get","args":{}})");
  for (auto _ : state) benchmark::DoNotOptimize(trips.round_trip());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(answer.size()));
}

void BM_InvokeAnswerAsText(benchmark::State& state) { round_trips(state, true); }
void BM_InvokeAnswerAsValue(benchmark::State& state) { round_trips(state, false); }
BENCHMARK(BM_InvokeAnswerAsText)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_InvokeAnswerAsValue)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
