// Decoding a recorded stream of two gloves: splitting, unstuffing, checking and packet
// decoding, as the reader and the device task do it. The recording is made with the
// simulator's message encoder.
#include <benchmark/benchmark.h>

#include "device/shared/handheld_controller/packet_decoder.hpp"
#include "dongle_messages.hpp"
#include "serial_device/communicator/frame_codec.hpp"
#include "serial_device/communicator/frame_splitter.hpp"

namespace {

using namespace tessaron;
using serial_device::communicator::Bytes;

struct Recording {
  Bytes stream;
  std::size_t frames = 0;
};

// One second of two gloves at 100 Hz: finger sensors, module input and wrist of both hands.
Recording record_two_gloves() {
  Recording r;
  for (std::uint32_t tick = 0; tick < 100; ++tick) {
    for (bool left : {true, false}) {
      std::array<std::uint8_t, 34> sensors{};
      for (std::size_t i = 0; i < sensors.size(); ++i) sensors[i] = static_cast<std::uint8_t>(tick * 3 + i);
      for (const auto& payload : {tools::dongle_sim::finger_sensor_message(left, sensors),
                                  tools::dongle_sim::quorix2_input_message(left, 0xFF, 120, 130, 0, 255),
                                  tools::dongle_sim::wrist_message(left, {static_cast<std::uint16_t>(tick), 100, 200, 300})}) {
        const Bytes frame = serial_device::communicator::encode_frame(payload).value();
        r.stream.insert(r.stream.end(), frame.begin(), frame.end());
        ++r.frames;
      }
    }
  }
  return r;
}

void BM_DecodeTwoGloveStream(benchmark::State& state) {
  const Recording recording = record_two_gloves();
  constexpr std::size_t kReadSize = 64;  // about what one 1 ms read gathers
  for (auto _ : state) {
    serial_device::communicator::FrameSplitter splitter;
    std::size_t packets = 0;
    for (std::size_t at = 0; at < recording.stream.size(); at += kReadSize) {
      const auto chunk = std::span(recording.stream).subspan(at, std::min(kReadSize, recording.stream.size() - at));
      auto split = splitter.feed(chunk);
      auto payloads = serial_device::communicator::decode_cobs_frames(split.frames);
      packets += device::shared::handheld_controller::parse_dongle_message(payloads).size();
    }
    benchmark::DoNotOptimize(packets);
  }
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(recording.frames * state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_DecodeTwoGloveStream);

}  // namespace
