// Reading and writing a configuration with two dongles and four gloves or
// sheets per device family, the size of a busy user's file. For a baseline,
// Boost.JSON's parse of the same body into its document value.
#include <string>

#include <benchmark/benchmark.h>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "config_entity/v27/app_config_json.hpp"

namespace {

using namespace tessaron::config_entity::v27;

// Starts from the defaults and fills the per-device maps by key. Glove and sheet keys are dongle
// plus side, such as "A0B1C2_LEFT", so two dongles and two sides give four entries in each of
// those maps.
AppConfig full_config() {
  AppConfig config = default_app_config();
  for (const std::string dongle : {"A0B1C2", "D3E4F5"}) {
    config.fennick.dongle_configs[dongle] = {};
    config.verlane.dongle_configs[dongle] = {};
    config.fennick2.dongle_configs[dongle] = {};
    for (const std::string side : {"_LEFT", "_RIGHT"}) {
      // Only this family's gloves get their controller settings assigned explicitly; the sheets
      // and second-generation gloves below take value-initialised entries.
      fennick::SingleGloveConfig glove;
      glove.controller = default_fennick_controller_config();
      config.fennick.glove_configs[dongle + side] = glove;
      config.verlane.sheet_configs[dongle + side] = {};
      config.fennick2.glove_configs[dongle + side] = {};
    }
  }
  for (int i = 0; i < 20; ++i) config.news.read.insert("news-" + std::to_string(i));
  return config;
}

// The text that the reading and Boost.JSON benchmarks start from. All four benchmarks report its
// length as their bytes per iteration, so their byte rates can be compared directly.
std::string full_body() {
  std::string body;
  serialize_app_config(full_config(), body);
  return body;
}

// Runs `step` once per iteration over a body of `bytes`.
template <class Step>
void per_body(benchmark::State& state, std::size_t bytes, Step&& step) {
  // Only the step is timed. Callers build their configuration, text or parsed value before
  // calling, which keeps that setup out of the result.
  for (auto _ : state) step();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  // A kIsRate counter is divided by the elapsed time: 1000 iterations in half a second show as
  // 2000 configs/s.
  state.counters["configs/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void write_config(benchmark::State& state) {
  const AppConfig config = full_config();
  per_body(state, full_body().size(), [&] {
    // The string is new in each iteration, so its allocation and any growth past the 128 reserved
    // bytes count towards the cost of writing.
    std::string out;
    out.reserve(128);
    serialize_app_config(config, out);
    benchmark::DoNotOptimize(out.data());
  });
}
BENCHMARK(write_config);

void read_config(benchmark::State& state) {
  const std::string body = full_body();
  per_body(state, body.size(), [&] {
    auto config = parse_app_config_v27(body);
    benchmark::DoNotOptimize(config);
  });
}
BENCHMARK(read_config);

void boost_json_parse(benchmark::State& state) {
  const std::string body = full_body();
  per_body(state, body.size(), [&] {
    auto value = boost::json::parse(body);
    benchmark::DoNotOptimize(value);
  });
}
BENCHMARK(boost_json_parse);

void boost_json_serialize(benchmark::State& state) {
  const std::string body = full_body();
  // Parsed once, outside the timed step, so that only the serialising is measured, on the same
  // document the exact writer produces.
  const boost::json::value value = boost::json::parse(body);
  per_body(state, body.size(), [&] {
    std::string out = boost::json::serialize(value);
    benchmark::DoNotOptimize(out.data());
  });
}
BENCHMARK(boost_json_serialize);

}  // namespace
