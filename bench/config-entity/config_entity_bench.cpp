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

AppConfig full_config() {
  AppConfig config = default_app_config();
  for (const std::string dongle : {"A0B1C2", "D3E4F5"}) {
    config.fennick.dongle_configs[dongle] = {};
    config.verlane.dongle_configs[dongle] = {};
    config.fennick2.dongle_configs[dongle] = {};
    for (const std::string side : {"_LEFT", "_RIGHT"}) {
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

void write_config(benchmark::State& state) {
  const AppConfig config = full_config();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out;
    out.reserve(128);
    serialize_app_config(config, out);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["configs/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(write_config);

void read_config(benchmark::State& state) {
  std::string body;
  serialize_app_config(full_config(), body);
  for (auto _ : state) {
    auto config = parse_app_config_v27(body);
    benchmark::DoNotOptimize(config);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
  state.counters["configs/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(read_config);

void boost_json_parse(benchmark::State& state) {
  std::string body;
  serialize_app_config(full_config(), body);
  for (auto _ : state) {
    auto value = boost::json::parse(body);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
  state.counters["configs/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(boost_json_parse);

void boost_json_serialize(benchmark::State& state) {
  std::string body;
  serialize_app_config(full_config(), body);
  const boost::json::value value = boost::json::parse(body);
  for (auto _ : state) {
    std::string out = boost::json::serialize(value);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
  state.counters["configs/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(boost_json_serialize);

}  // namespace
