#pragma once
// The shared parts of one opened dongle port, and the task that moves its bytes in: one
// reader for the device's life, waiting for readability on the device runtime. Bytes go out
// through the port's one ordered writer.
#include <atomic>
#include <deque>
#include <memory>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "prelude/locked.hpp"
#include "prelude/result.hpp"
#include "prelude/shared_flag.hpp"
#include "serial_device/communicator/bytes.hpp"
#include "serial_device/communicator/port_channel.hpp"
#include "serial_device/communicator/serial_port.hpp"
#include "serial_device/communicator/serial_writer.hpp"

namespace tessaron::serial_device::communicator {

using SharedFrames = std::shared_ptr<prelude::MutexLocked<std::deque<Bytes>>>;
using SharedStopFlag = std::shared_ptr<std::atomic<bool>>;

// What the reader task owns.
struct SerialReaderState {
  std::shared_ptr<PortChannel> channel;
  SharedFrames frames;
  SharedStopFlag stop_flag;
  prelude::SharedRwLockFlag alive;
};

class SerialDevice {
 public:
  // Puts the opened port on the device runtime; fails only when the system refuses.
  static prelude::Result<SerialDevice> create(SerialPort port);
  SerialDevice(SerialDevice&&) noexcept = default;
  SerialDevice& operator=(SerialDevice&&) = delete;
  SerialDevice(const SerialDevice&) = delete;
  // Sets the stop flag and wakes the reader, which then ends. Frames already handed to the
  // writer still go out.
  ~SerialDevice();

  // Spawns run_serial_reader on the port's strand; called once, right after create.
  void start_reader() const;
  // Queues one batch of packets behind the earlier ones; returns at once.
  void send(std::vector<Bytes> packets) const;

  const SharedFrames& frames() const { return frames_; }
  const prelude::SharedRwLockFlag& alive() const { return alive_; }

 private:
  explicit SerialDevice(std::shared_ptr<PortChannel> channel);

  SharedFrames frames_;
  SharedStopFlag stop_flag_;
  std::shared_ptr<PortChannel> channel_;
  std::shared_ptr<SerialWriter> writer_;
  prelude::SharedRwLockFlag alive_;
};

// Waits for bytes, splits and decodes the frames, queues the payloads. Ends on the stop
// flag or a failed read (a hang-up among them), then clears `alive`.
boost::asio::awaitable<void> run_serial_reader(SerialReaderState state);

}  // namespace tessaron::serial_device::communicator
