/*
 * Reads and writes one serial port from coroutines. descriptor_ only waits for readiness; the
 * bytes move through port_'s non-waiting calls, on the same fd. read waits first and then reads,
 * while write_all tries first and waits when the port takes nothing. Both must run on the strand,
 * since the channel's state has no lock of its own.
 */
#include "serial_device/communicator/port_channel.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "prelude/runtime.hpp"

namespace tessaron::serial_device::communicator {
namespace {

namespace asio = boost::asio;
constexpr auto kAwaitWithoutThrowing = asio::as_tuple(asio::use_awaitable);

}  // namespace

PortChannel::PortChannel(SerialPort port, PortStrand strand)
    : port_(std::move(port)), strand_(std::move(strand)), descriptor_(strand_), write_deadline_(strand_) {}

PortChannel::~PortChannel() {
  // The descriptor belongs to port_, which closes it; here it only leaves the reactor.
  if (descriptor_.is_open()) descriptor_.release();
}

prelude::Result<std::shared_ptr<PortChannel>> PortChannel::create(SerialPort port) {
  // Taken before the move, which leaves the moved-from port holding -1.
  const int fd = port.native_handle();
  std::shared_ptr<PortChannel> channel(
      new PortChannel(std::move(port), asio::make_strand(prelude::device_runtime().get_executor())));
  boost::system::error_code error;
  channel->descriptor_.assign(fd, error);
  // On failure the channel is destroyed on return, and its port_ closes the descriptor.
  if (error) return prelude::make_error("register {}: {}", channel->name(), os_error_form(error.value()));
  return channel;
}

asio::awaitable<ReadOutcome> PortChannel::read(std::span<std::uint8_t> buffer) {
  auto [error] = co_await descriptor_.async_wait(
      asio::posix::descriptor_base::wait_read, asio::bind_cancellation_slot(read_interrupt_.slot(), kAwaitWithoutThrowing));
  // interrupt_read ends the wait with this code. As TimedOut it sends the reader round its loop to
  // the stop flag.
  if (error == asio::error::operation_aborted) co_return ReadOutcome{IoStatus::TimedOut, 0, {}};
  if (error) co_return ReadOutcome{IoStatus::Failed, 0, os_error_form(error.value())};
  // A hang-up wakes the wait too: the read without waiting tells it from data.
  co_return port_.read_ready(buffer);
}

void PortChannel::interrupt_read() {
  // A signal emitted while no wait is pending is lost, so the caller sets its stop flag before
  // this call. self keeps the channel alive until the posted step has run.
  asio::post(strand_, [self = shared_from_this()] { self->read_interrupt_.emit(asio::cancellation_type::terminal); });
}

asio::awaitable<WriteOutcome> PortChannel::write_all(std::span<const std::uint8_t> bytes) {
  using namespace asio::experimental::awaitable_operators;
  const auto deadline = std::chrono::steady_clock::now() + port_.timeout();
  while (!bytes.empty()) {
    const WriteStep step = port_.write_ready(bytes);
    if (step.status == IoStatus::Failed) co_return WriteOutcome{IoStatus::Failed, step.error};
    bytes = bytes.subspan(step.count);
    if (step.status == IoStatus::Done) continue;
    // Tested after a write attempt, so even a zero time-out tries once.
    if (std::chrono::steady_clock::now() >= deadline) co_return WriteOutcome{IoStatus::TimedOut, {}};
    // The port's buffer is full: wait for room or the deadline, whichever comes first.
    write_deadline_.expires_at(deadline);
    // The first wait to finish cancels the other. Its result is not looked at: the next
    // write_ready and the deadline test decide.
    co_await (descriptor_.async_wait(asio::posix::descriptor_base::wait_write, kAwaitWithoutThrowing) ||
              write_deadline_.async_wait(kAwaitWithoutThrowing));
  }
  co_return WriteOutcome{};
}

}  // namespace tessaron::serial_device::communicator
