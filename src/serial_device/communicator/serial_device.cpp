#include "serial_device/communicator/serial_device.hpp"

#include <chrono>

#include "app_log/log.hpp"
#include "command/core/debug_form.hpp"
#include "prelude/error/failure.hpp"
#include "prelude/runtime.hpp"
#include "serial_device/communicator/frame_codec.hpp"
#include "serial_device/communicator/frame_splitter.hpp"

namespace tessaron::serial_device::communicator {
namespace {

constexpr std::string_view kTarget = "tessaron::serial_device::communicator";
constexpr std::size_t kReadBufferLength = 1000;

}  // namespace

SerialDevice::SerialDevice(SerialPort port)
    : frames_(std::make_shared<prelude::MutexLocked<std::deque<Bytes>>>()),
      stop_flag_(std::make_shared<std::atomic<bool>>(false)),
      port_(std::move(port)),
      alive_(prelude::new_shared_rwlock_flag()) {}

SerialDevice::~SerialDevice() {
  if (stop_flag_) stop_flag_->store(true);
}

SerialReaderState SerialDevice::reader_state(SerialPort reader_port) const {
  return SerialReaderState{std::move(reader_port), frames_, stop_flag_, alive_};
}

boost::asio::awaitable<void> run_serial_reader(SerialReaderState state) {
  app_log::info(kTarget, "Start serial device thread (Device -> Core)");
  auto interval = co_await prelude::make_interval(std::chrono::milliseconds(1));
  FrameSplitter splitter;
  // One buffer for the life of the reader: a read fills only its first count bytes.
  Bytes buffer(kReadBufferLength);
  for (;;) {
    co_await interval.tick();
    if (state.stop_flag->load()) {
      app_log::info(kTarget, "Break serial device thread (Device -> Core)");
      break;
    }
    const ReadOutcome read = co_await prelude::run_blocking([&] { return state.port.read(buffer); });
    if (read.status == IoStatus::TimedOut) continue;
    if (read.status == IoStatus::Failed) {
      app_log::info(kTarget, "Break serial device thread ({}): {}", read.error,
                    command::debug_form(std::optional<std::string>(state.port.name())));
      break;
    }
    auto split = splitter.feed(std::span(buffer).first(read.count));
    if (split.oversized) {
      app_log::warn(kTarget, "The length of data exceeded");
      continue;
    }
    if (split.frames.empty()) continue;
    auto payloads = decode_cobs_frames(split.frames);
    auto frames = state.frames->lock();
    for (auto& payload : payloads) frames->push_back(std::move(payload));
  }
  *state.alive->write() = false;
}

boost::asio::awaitable<void> run_serial_writer(std::vector<Bytes> packets, prelude::Result<SerialPort> handle) {
  SerialPort port = co_await prelude::unwrap_or_fatal(std::move(handle));
  co_await prelude::run_blocking([&] {
    for (const Bytes& packet : packets) {
      auto frame = encode_frame(packet);
      if (!frame) {
        Bytes with_check = packet;
        with_check.push_back(crc8(packet));
        app_log::warn(kTarget, "Failed to encode data : {} | {}", frame.error().message, format_byte_list(with_check));
        return;
      }
      const WriteOutcome written = port.write_all(frame.value());
      if (written.status == IoStatus::Failed) {
        app_log::warn(kTarget, "Failed to write data: {} | {}", written.error, format_byte_list(frame.value()));
      }
    }
  });
}

}  // namespace tessaron::serial_device::communicator
