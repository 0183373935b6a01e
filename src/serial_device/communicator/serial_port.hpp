#pragma once
// One opened serial port: POSIX termios in raw mode, 115200 baud, 8N1, no flow control,
// every read and write bounded by the same time-out. Each object owns its descriptor, which
// is non-blocking: the link waits for readiness on the device runtime (port_channel.hpp) and
// then takes what is there with the *_ready forms.
#include <chrono>
#include <cstdint>
#include <span>
#include <string>

#include "prelude/result.hpp"

namespace tessaron::serial_device::communicator {

inline constexpr std::chrono::milliseconds kPortTimeout{10};

enum class IoStatus { Done, TimedOut, Failed };

struct ReadOutcome {
  IoStatus status = IoStatus::Done;
  std::size_t count = 0;
  std::string error;  // the failure's debug form when status is Failed
};

struct WriteOutcome {
  IoStatus status = IoStatus::Done;
  std::string error;
};

// One write step: how many bytes the port took.
struct WriteStep {
  IoStatus status = IoStatus::Done;
  std::size_t count = 0;
  std::string error;
};

// The debug form of an operating-system error code, as read and write failures log it.
std::string os_error_form(int code);

class SerialPort {
 public:
  static prelude::Result<SerialPort> open(const std::string& name, std::chrono::milliseconds timeout = kPortTimeout);

  SerialPort(SerialPort&& other) noexcept;
  SerialPort& operator=(SerialPort&& other) noexcept;
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;
  ~SerialPort();

  // One read of at most buffer.size() bytes. A hang-up (the device is gone) is a failure,
  // not a time-out.
  ReadOutcome read(std::span<std::uint8_t> buffer) const;
  // Writes all bytes or fails; a time-out leaves the rest unwritten.
  WriteOutcome write_all(std::span<const std::uint8_t> bytes) const;

  // The same without waiting: TimedOut when the port has no byte to give or takes none now.
  ReadOutcome read_ready(std::span<std::uint8_t> buffer) const;
  WriteStep write_ready(std::span<const std::uint8_t> bytes) const;

  const std::string& name() const { return name_; }
  std::chrono::milliseconds timeout() const { return timeout_; }
  int native_handle() const { return fd_; }

 private:
  SerialPort(int fd, std::string name, std::chrono::milliseconds timeout);
  ReadOutcome read_within(std::span<std::uint8_t> buffer, std::chrono::milliseconds wait) const;
  WriteStep write_within(std::span<const std::uint8_t> bytes, std::chrono::milliseconds wait) const;
  int fd_ = -1;
  std::string name_;
  std::chrono::milliseconds timeout_;
};

}  // namespace tessaron::serial_device::communicator
