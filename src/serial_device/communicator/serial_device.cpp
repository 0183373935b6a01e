#include "serial_device/communicator/serial_device.hpp"

#include <utility>

#include <boost/asio/co_spawn.hpp>

#include "app_log/log.hpp"
#include "prelude/debug_form.hpp"
#include "prelude/runtime.hpp"
#include "serial_device/communicator/frame_codec.hpp"
#include "serial_device/communicator/frame_splitter.hpp"
#include "serial_device/communicator/log_target.hpp"

namespace tessaron::serial_device::communicator {
namespace {

// A read takes at most as much as the splitter accepts at once: a backlog (a reader that
// ran late on a loaded machine) is then taken in several reads instead of being thrown
// away whole with the answers it holds.
constexpr std::size_t kReadBufferLength = kMaxReadLength;

// To the link's sink; until the link names one, the payloads wait in the inbox.
void hand_on(prelude::MutexLocked<PayloadInbox>& inbox, std::vector<Bytes> payloads) {
  auto locked = inbox.lock();
  if (locked->sink) {
    locked->sink(std::move(payloads));
    return;
  }
  locked->unclaimed.insert(locked->unclaimed.end(), std::make_move_iterator(payloads.begin()),
                           std::make_move_iterator(payloads.end()));
}

}  // namespace

SerialDevice::SerialDevice(std::shared_ptr<PortChannel> channel)
    : inbox_(std::make_shared<prelude::MutexLocked<PayloadInbox>>()),
      stop_flag_(std::make_shared<std::atomic<bool>>(false)),
      channel_(std::move(channel)),
      writer_(std::make_shared<SerialWriter>(channel_)),
      alive_(prelude::new_shared_rwlock_flag()) {}

prelude::Result<SerialDevice> SerialDevice::create(SerialPort port) {
  auto channel = PortChannel::create(std::move(port));
  if (!channel) return channel.error();
  return SerialDevice(std::move(channel).value());
}

SerialDevice::~SerialDevice() {
  if (!stop_flag_) return;  // moved from
  stop_flag_->store(true);
  channel_->interrupt_read();
}

void SerialDevice::start_reader() const {
  boost::asio::co_spawn(channel_->strand(), run_serial_reader(SerialReaderState{channel_, inbox_, stop_flag_, alive_}),
                        [](std::exception_ptr e) {
                          if (e) prelude::report_task_exception(e);
                        });
}

void SerialDevice::send(std::vector<Bytes> packets) const { writer_->send(std::move(packets)); }

void SerialDevice::deliver_to(PayloadSink sink) const {
  auto inbox = inbox_->lock();
  if (!inbox->unclaimed.empty()) sink(std::exchange(inbox->unclaimed, {}));
  inbox->sink = std::move(sink);
}

boost::asio::awaitable<void> run_serial_reader(SerialReaderState state) {
  app_log::info(kLogTarget, "Start serial device thread (Device -> Core)");
  FrameSplitter splitter;
  // One buffer for the life of the reader: a read fills only its first count bytes.
  Bytes buffer(kReadBufferLength);
  for (;;) {
    if (state.stop_flag->load()) {
      app_log::info(kLogTarget, "Break serial device thread (Device -> Core)");
      break;
    }
    const ReadOutcome read = co_await state.channel->read(buffer);
    if (read.status == IoStatus::TimedOut) continue;
    if (read.status == IoStatus::Failed) {
      app_log::info(kLogTarget, "Break serial device thread ({}): {}", read.error,
                    prelude::debug_form(std::optional<std::string>(state.channel->name())));
      break;
    }
    auto split = splitter.feed(std::span(buffer).first(read.count));
    if (split.oversized) {
      app_log::warn(kLogTarget, "The length of data exceeded");
      continue;
    }
    if (split.frames.empty()) continue;
    auto payloads = decode_cobs_frames(split.frames);
    if (!payloads.empty()) hand_on(*state.inbox, std::move(payloads));
  }
  *state.alive->write() = false;
}

}  // namespace tessaron::serial_device::communicator
