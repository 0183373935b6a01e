#pragma once
// One opened port on the device runtime. Reads and writes wait for readiness with the
// device runtime's reactor instead of a blocking call, so no thread is held while the line is
// quiet. Every operation on the descriptor runs on the port's own strand: the reader and
// the writer of one port never run at the same time.
#include <chrono>
#include <memory>
#include <span>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include "prelude/result.hpp"
#include "serial_device/communicator/serial_port.hpp"

namespace tessaron::serial_device::communicator {

using PortStrand = boost::asio::strand<boost::asio::io_context::executor_type>;

class PortChannel : public std::enable_shared_from_this<PortChannel> {
 public:
  // Registers the port with the device runtime's reactor; fails only when the system refuses.
  static prelude::Result<std::shared_ptr<PortChannel>> create(SerialPort port);
  ~PortChannel();
  PortChannel(const PortChannel&) = delete;
  PortChannel& operator=(const PortChannel&) = delete;

  const PortStrand& strand() const { return strand_; }
  const std::string& name() const { return port_.name(); }

  // On the strand. Waits until the port has bytes or has hung up, then reads what is
  // there. TimedOut when nothing could be read, among others after interrupt_read().
  boost::asio::awaitable<ReadOutcome> read(std::span<std::uint8_t> buffer);
  // From any thread: ends a pending read() at once (its reader then looks at its stop flag).
  void interrupt_read();

  // On the strand. Writes all bytes, waiting for room at most the port's time-out in all;
  // a time-out leaves the rest unwritten.
  boost::asio::awaitable<WriteOutcome> write_all(std::span<const std::uint8_t> bytes);

 private:
  PortChannel(SerialPort port, PortStrand strand);

  SerialPort port_;
  PortStrand strand_;
  boost::asio::posix::stream_descriptor descriptor_;  // shares port_'s descriptor, never closes it
  boost::asio::cancellation_signal read_interrupt_;
  boost::asio::steady_timer write_deadline_;
};

}  // namespace tessaron::serial_device::communicator
