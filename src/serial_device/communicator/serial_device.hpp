#pragma once
// The shared parts of one opened dongle port, and the tasks that move its bytes:
// one reader for the device's life, one writer per flush.
#include <atomic>
#include <deque>
#include <memory>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "prelude/locked.hpp"
#include "prelude/shared_flag.hpp"
#include "serial_device/communicator/bytes.hpp"
#include "serial_device/communicator/serial_port.hpp"

namespace tessaron::serial_device::communicator {

using SharedFrames = std::shared_ptr<prelude::MutexLocked<std::deque<Bytes>>>;
using SharedStopFlag = std::shared_ptr<std::atomic<bool>>;

// What the reader task owns.
struct SerialReaderState {
  SerialPort port;
  SharedFrames frames;
  SharedStopFlag stop_flag;
  prelude::SharedRwLockFlag alive;
};

class SerialDevice {
 public:
  explicit SerialDevice(SerialPort port);
  SerialDevice(SerialDevice&&) noexcept = default;
  SerialDevice& operator=(SerialDevice&&) = delete;
  SerialDevice(const SerialDevice&) = delete;
  // Sets the stop flag: the reader ends at its next tick.
  ~SerialDevice();

  // The reader's state around its own handle on the port.
  SerialReaderState reader_state(SerialPort reader_port) const;

  const SharedFrames& frames() const { return frames_; }
  const prelude::SharedRwLockFlag& alive() const { return alive_; }
  const SerialPort& port() const { return port_; }

 private:
  SharedFrames frames_;
  SharedStopFlag stop_flag_;
  SerialPort port_;
  prelude::SharedRwLockFlag alive_;
};

// Every 1 ms: one read bounded by the port's time-out, frames split and decoded, payloads
// queued. Ends on the stop flag or a failed read, then clears `alive`.
boost::asio::awaitable<void> run_serial_reader(SerialReaderState state);

// Frames and writes each packet in order on its own handle. A handle the system refused
// to duplicate takes the fatal path.
boost::asio::awaitable<void> run_serial_writer(std::vector<Bytes> packets, prelude::Result<SerialPort> port);

}  // namespace tessaron::serial_device::communicator
