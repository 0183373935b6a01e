#pragma once
// The shared parts of one opened dongle port, and the task that moves its bytes in: one
// reader for the device's life, waiting for readability on the device runtime, that hands
// each read's payloads to the device's link. Bytes go out through the port's one ordered
// writer.
#include <atomic>
#include <functional>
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

// Takes the payloads of one read's frames, in order; runs on the reader's strand, under
// the inbox lock, so it takes no lock that is held while the inbox is locked.
using PayloadSink = std::function<void(std::vector<Bytes> payloads)>;

// Where the reader hands the payloads: to the link's sink, or, until the link names it,
// to a list the sink is given first.
struct PayloadInbox {
  PayloadSink sink;
  std::vector<Bytes> unclaimed;
};

using SharedInbox = std::shared_ptr<prelude::MutexLocked<PayloadInbox>>;
using SharedStopFlag = std::shared_ptr<std::atomic<bool>>;

// What the reader task owns.
struct SerialReaderState {
  std::shared_ptr<PortChannel> channel;
  SharedInbox inbox;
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
  // Names where the reader hands the payloads from now on, once, by the device's link:
  // what arrived before is handed to the sink first, here.
  void deliver_to(PayloadSink sink) const;

  const prelude::SharedRwLockFlag& alive() const { return alive_; }

 private:
  explicit SerialDevice(std::shared_ptr<PortChannel> channel);

  SharedInbox inbox_;
  SharedStopFlag stop_flag_;
  std::shared_ptr<PortChannel> channel_;
  std::shared_ptr<SerialWriter> writer_;
  prelude::SharedRwLockFlag alive_;
};

// Waits for bytes, splits and decodes the frames, hands the payloads on. Ends on the stop
// flag or a failed read (a hang-up among them), then clears `alive`.
boost::asio::awaitable<void> run_serial_reader(SerialReaderState state);

}  // namespace tessaron::serial_device::communicator
