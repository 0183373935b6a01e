// The exact JSON writer against Boost.JSON's serialiser on the same documents: the
// configuration the "app-config" event carries (up to 10 times a second) and the device
// state the device-state server sends 60 times a second, with two glove devices, one of
// them selected. Boost.JSON writes the value it parsed from the exact writer's text.
// Then one tick of the device-state session: the rebuild from two locked contexts plus
// the serialisation.
#include <string>

#include <benchmark/benchmark.h>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "config_entity/v27/app_config_json.hpp"
#include "device/shared/components/pose/hand_skeleton.hpp"
#include "device/state/device_state_json.hpp"
#include "device/state/refresh_device_state.hpp"

namespace {

using namespace tessaron;
namespace v27 = config_entity::v27;
namespace pose = device::shared::components::pose;

// Values with full single-precision digits, as measured data has.
float sample(int i) { return 0.0137f * static_cast<float>(i % 97) - 0.61f; }

void fill_glove_config(v27::fennick2::SingleGloveConfig& glove, int seed) {
  for (auto* values : {&glove.calibration_result.pose_straight, &glove.calibration_result.pose_bend,
                       &glove.calibration_result.pose_open, &glove.calibration_result.pose_neko,
                       &glove.calibration_result.pose_cmc_max, &glove.calibration_result.pose_max,
                       &glove.calibration_result.pose_min}) {
    for (float& value : *values) value = sample(seed++);
  }
}

v27::AppConfig busy_config() {
  v27::AppConfig config = v27::default_app_config();
  int seed = 0;
  for (const std::string dongle : {"A0B1C2", "D3E4F5"}) {
    config.fennick.dongle_configs[dongle] = {};
    config.verlane.dongle_configs[dongle] = {};
    config.fennick2.dongle_configs[dongle] = {};
    for (const std::string side : {"_LEFT", "_RIGHT"}) {
      v27::fennick::SingleGloveConfig glove;
      glove.controller = v27::default_fennick_controller_config();
      config.fennick.glove_configs[dongle + side] = glove;
      config.verlane.sheet_configs[dongle + side] = {};
      fill_glove_config(config.fennick2.glove_configs[dongle + side], seed += 40);
    }
  }
  for (int i = 0; i < 20; ++i) config.news.read.insert("news-" + std::to_string(i));
  return config;
}

pose::HandSkeleton bent_hand(int seed) {
  pose::FingerFlexValues flex{};
  for (float& value : flex) value = 0.5f + 0.4f * sample(seed++);
  return pose::solve_hand_skeleton(flex, std::nullopt, false);
}

device::fennick2::Fennick2Context busy_glove(const std::string& id, int seed) {
  device::fennick2::Fennick2Context context = device::fennick2::new_fennick2_context(id);
  auto& state = context.state;
  fill_glove_config(state.config.left, seed);
  fill_glove_config(state.config.right, seed + 200);
  for (auto* hand : {&state.left, &state.right}) {
    hand->pose = bent_hand(seed++);
    hand->pose_vrm = bent_hand(seed++);
    device::fennick2::CandidatePoses candidates;
    for (std::uint32_t i = 0; i < candidates.size(); ++i) candidates[i] = {i, bent_hand(seed++)};
    hand->candidate_poses = candidates;
    hand->device.ping = 4.25f;
    hand->device.battery = 87;
    hand->finger_sensors.thumb = {sample(seed), sample(seed + 1), sample(seed + 2)};
    hand->controller_state.general.trigger.value = sample(seed + 3);
  }
  state.dongle.device.channel = 11;
  return context;
}

struct TwoGloves {
  prelude::MutexLocked<device::fennick2::Fennick2Context> first{busy_glove("A0B1C2", 1)};
  prelude::MutexLocked<device::fennick2::Fennick2Context> second{busy_glove("D3E4F5", 500)};
  prelude::MutexLocked<device::DeviceState> state;

  TwoGloves() { state.lock()->selected_device = device::SelectedDevice{"A0B1C2", device::DeviceKind::Fennick2}; }

  // What the device list gives on a tick: each context copied under its own lock.
  device::CopyDeviceList copy_devices() {
    return [this](bool) {
      device::DeviceListCopy list;
      list.devices.push_back({"A0B1C2", first.lock()->state});
      list.devices.push_back({"D3E4F5", second.lock()->state});
      return list;
    };
  }
};

device::DeviceState two_device_state() {
  TwoGloves gloves;
  return device::refresh_device_state(gloves.state, gloves.copy_devices());
}

std::string config_text(const v27::AppConfig& config) {
  std::string out;
  v27::serialize_app_config(config, out);
  return out;
}

std::string device_state_text(const device::DeviceState& state) {
  std::string out;
  device::serialize_device_state_json(state, out);
  return out;
}

template <class Write>
void run_writer(benchmark::State& state, Write write) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = write();
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["bytes"] = static_cast<double>(bytes);
}

// Each writer starts from an empty text, as a new message does.
template <class Document>
void exact_writer(benchmark::State& state, Document (*make)(), std::string (*write)(const Document&)) {
  const Document document = make();
  run_writer(state, [&] { return write(document); });
}

template <class Document>
void boost_json(benchmark::State& state, Document (*make)(), std::string (*write)(const Document&)) {
  const boost::json::value value = boost::json::parse(write(make()));
  run_writer(state, [&] { return boost::json::serialize(value); });
}

BENCHMARK_CAPTURE(exact_writer, config, busy_config, config_text);
BENCHMARK_CAPTURE(boost_json, config, busy_config, config_text);
BENCHMARK_CAPTURE(exact_writer, device_state, two_device_state, device_state_text);
BENCHMARK_CAPTURE(boost_json, device_state, two_device_state, device_state_text);

// One tick of the session with two devices: rebuild, then the text it sends.
void device_state_tick_two_devices(benchmark::State& state) {
  TwoGloves gloves;
  const device::CopyDeviceList copy_devices = gloves.copy_devices();
  std::string text;
  for (auto _ : state) {
    const device::DeviceState copy = device::refresh_device_state(gloves.state, copy_devices);
    text.clear();
    device::serialize_device_state_json(copy, text);
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(device_state_tick_two_devices);

}  // namespace
