// Decoding a recorded stream of two gloves: splitting, unstuffing, checking and packet
// decoding, as the reader does it; then the same recording through the reader task over a
// pseudo-terminal, to the packets the device task takes. The recording is made with the
// simulator's message encoder.
#include <unistd.h>

#include <algorithm>
#include <thread>

#include <benchmark/benchmark.h>

#include "device/shared/handheld_controller/handler/serial/serial_handler.hpp"
#include "device/shared/handheld_controller/packet_decoder.hpp"
#include "dongle_messages.hpp"
#include "serial_device/communicator/frame_codec.hpp"
#include "serial_device/communicator/frame_splitter.hpp"
#include "serial_device/communicator/pty_pair.hpp"
#include "serial_device/communicator/serial_device.hpp"
#include "prelude/runtime.hpp"

namespace {

using namespace tessaron;
using serial_device::communicator::Bytes;
using device::shared::handheld_controller::handler::serial::SerialHandler;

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

// The recording cut into writes of whole frames of at most max_bytes each.
std::vector<Recording> whole_frame_writes(const Recording& recording, std::size_t max_bytes) {
  std::vector<Recording> writes(1);
  auto start = recording.stream.begin();
  for (auto zero = std::find(start, recording.stream.end(), 0); zero != recording.stream.end();
       start = zero + 1, zero = std::find(start, recording.stream.end(), 0)) {
    const auto length = static_cast<std::size_t>(zero + 1 - start);
    if (!writes.back().stream.empty() && writes.back().stream.size() + length > max_bytes) writes.emplace_back();
    writes.back().stream.insert(writes.back().stream.end(), start, zero + 1);
    ++writes.back().frames;
  }
  return writes;
}

// The reader task on a pseudo-terminal: each write goes in once the reader has queued the
// packets of the one before, as a dongle's stream arrives in bursts far below the 512-byte
// limit of one read. Measures how fast the reader wakes, reads, splits and decodes.
void BM_ReaderOverPty(benchmark::State& state) {
  using namespace serial_device::communicator;
  prelude::start_runtime();
  const auto writes = whole_frame_writes(record_two_gloves(), static_cast<std::size_t>(state.range(0)));
  PtyPair pty;
  auto port = SerialPort::open(pty.slave_name);
  if (!port) return state.SkipWithError(port.error().message.c_str());
  auto device = SerialDevice::create(std::move(port).value());
  if (!device) return state.SkipWithError(device.error().message.c_str());
  device.value().start_reader();
  SerialHandler link(std::move(device).value());
  std::size_t delivered = 0, written = 0;
  for (auto _ : state) {
    for (const auto& write : writes) {
      if (::write(pty.master, write.stream.data(), write.stream.size()) != ssize_t(write.stream.size())) {
        return state.SkipWithError("short write to the terminal");
      }
      written += write.frames;
      while (delivered < written) {
        delivered += link.receive_packets().size();
        if (delivered < written) std::this_thread::yield();
      }
    }
  }
  state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(delivered), benchmark::Counter::kIsRate);
  state.counters["frames_per_write"] = static_cast<double>(written) / static_cast<double>(writes.size() * state.iterations());
}

BENCHMARK(BM_ReaderOverPty)->ArgName("write_bytes")->Arg(48)->Arg(480)->UseRealTime();

}  // namespace
