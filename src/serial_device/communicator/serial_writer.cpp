#include "serial_device/communicator/serial_writer.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/post.hpp>

#include "app_log/log.hpp"
#include "prelude/runtime.hpp"
#include "serial_device/communicator/frame_codec.hpp"
#include "serial_device/communicator/log_target.hpp"

namespace tessaron::serial_device::communicator {
namespace {

namespace asio = boost::asio;

}  // namespace

SerialWriter::SerialWriter(std::shared_ptr<PortChannel> channel) : channel_(std::move(channel)) {}

void SerialWriter::send(std::vector<Bytes> packets) {
  asio::post(channel_->strand(), [self = shared_from_this(), packets = std::move(packets)]() mutable {
    self->batches_.push_back(std::move(packets));
    if (self->draining_) return;
    self->draining_ = true;
    asio::co_spawn(self->channel_->strand(), self->drain(self), [](std::exception_ptr e) {
      if (e) prelude::report_task_exception(e);
    });
  });
}

// The queue outlives the link while it still has frames: the task holds it.
asio::awaitable<void> SerialWriter::drain(std::shared_ptr<SerialWriter> /*keep_alive*/) {
  while (!batches_.empty()) {
    const std::vector<Bytes> packets = std::move(batches_.front());
    batches_.pop_front();
    co_await write_batch(packets);
  }
  draining_ = false;
}

// A packet too long to frame drops itself and the rest of its batch; a failed or timed-out
// write drops only its own frame.
asio::awaitable<void> SerialWriter::write_batch(const std::vector<Bytes>& packets) {
  for (const Bytes& packet : packets) {
    auto frame = encode_frame(packet);
    if (!frame) {
      Bytes with_check = packet;
      with_check.push_back(crc8(packet));
      app_log::warn(kLogTarget, "Failed to encode data : {} | {}", frame.error().message, format_byte_list(with_check));
      co_return;
    }
    const WriteOutcome written = co_await channel_->write_all(frame.value());
    if (written.status == IoStatus::Failed) {
      app_log::warn(kLogTarget, "Failed to write data: {} | {}", written.error, format_byte_list(frame.value()));
    }
  }
}

}  // namespace tessaron::serial_device::communicator
