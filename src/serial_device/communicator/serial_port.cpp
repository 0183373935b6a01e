/*
 * Opens, configures, reads and writes a serial port through POSIX calls. Each transfer first polls
 * the descriptor for a given time and then makes the system call, so the waiting and the *_ready
 * forms differ only in the wait they pass. Results come back as a status: TimedOut means that
 * nothing moved and the caller may try again, Failed carries the error text. The object owns the
 * descriptor, and moving it hands that ownership over.
 */
#include "serial_device/communicator/serial_port.hpp"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tessaron::serial_device::communicator {
namespace {

prelude::Error os_failure(std::string_view what, int code) {
  return prelude::make_error("{}: {}", what, os_error_form(code));
}

prelude::Result<void> configure_raw_115200_8n1(int fd) {
  termios tio{};
  if (tcgetattr(fd, &tio) != 0) return os_failure("tcgetattr", errno);
  // Raw mode turns off echo, line editing and character translation, which would alter binary
  // frames.
  cfmakeraw(&tio);
  // The size bits are a field, so CSIZE is cleared before CS8 is set. Clearing PARENB and CSTOPB
  // gives no parity and one stop bit.
  tio.c_cflag &= ~(PARENB | CSTOPB | CSIZE | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  tio.c_iflag &= ~(IXON | IXOFF | IXANY);
  // With both at 0 a read returns at once with what is there instead of waiting for a count or a
  // timer.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  if (cfsetispeed(&tio, B115200) != 0 || cfsetospeed(&tio, B115200) != 0) return os_failure("cfsetspeed", errno);
  if (tcsetattr(fd, TCSANOW, &tio) != 0) return os_failure("tcsetattr", errno);
  return {};
}

// Waits for the events on fd within the time-out: 1 ready, 0 timed out, -1 failed
// (errno set, or EPIPE for a hang-up).
int wait_for(int fd, short events, std::chrono::milliseconds timeout) {
  pollfd p{fd, events, 0};
  int r;
  do {
    r = ::poll(&p, 1, static_cast<int>(timeout.count()));
  } while (r < 0 && errno == EINTR);
  if (r <= 0) return r;
  // Tested before the error flags: when a hang-up comes together with unread bytes, the bytes are
  // still read first.
  if (p.revents & events) return 1;
  // poll itself succeeded here and set no errno, so one is supplied for the callers, which build
  // their error text from it.
  errno = (p.revents & POLLNVAL) ? EBADF : EPIPE;
  return -1;
}

}  // namespace

std::string os_error_form(int code) {
  // Doubled braces print as single ones: EPIPE on Linux gives Os { code: 32, message: "Broken
  // pipe" }.
  return fmt::format("Os {{ code: {}, message: \"{}\" }}", code, std::strerror(code));
}

SerialPort::SerialPort(int fd, std::string name, std::chrono::milliseconds timeout)
    : fd_(fd), name_(std::move(name)), timeout_(timeout) {}

// The source is left with -1, so its destructor closes nothing.
SerialPort::SerialPort(SerialPort&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), name_(std::move(other.name_)), timeout_(other.timeout_) {}

SerialPort& SerialPort::operator=(SerialPort&& other) noexcept {
  // Without this test a self-assignment would close the very descriptor it keeps.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    name_ = std::move(other.name_);
    timeout_ = other.timeout_;
  }
  return *this;
}

SerialPort::~SerialPort() {
  if (fd_ >= 0) ::close(fd_);
}

prelude::Result<SerialPort> SerialPort::open(const std::string& name, std::chrono::milliseconds timeout) {
  // O_NOCTTY keeps the port from becoming the controlling terminal, O_NONBLOCK keeps the open from
  // waiting for a carrier, and O_CLOEXEC keeps the descriptor out of programs started later.
  const int fd = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return os_failure(fmt::format("open {}", name), errno);
  // Owned from here on, so a failed configuration closes the descriptor on return.
  SerialPort port(fd, name, timeout);
  if (auto configured = configure_raw_115200_8n1(fd); !configured) return configured.error();
  return port;
}

ReadOutcome SerialPort::read(std::span<std::uint8_t> buffer) const { return read_within(buffer, timeout_); }

ReadOutcome SerialPort::read_ready(std::span<std::uint8_t> buffer) const {
  return read_within(buffer, std::chrono::milliseconds(0));
}

ReadOutcome SerialPort::read_within(std::span<std::uint8_t> buffer, std::chrono::milliseconds wait) const {
  const int ready = wait_for(fd_, POLLIN, wait);
  if (ready == 0) return {IoStatus::TimedOut, 0, {}};
  if (ready < 0) return {IoStatus::Failed, 0, os_error_form(errno)};
  ssize_t n;
  do {
    n = ::read(fd_, buffer.data(), buffer.size());
  } while (n < 0 && errno == EINTR);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return {IoStatus::TimedOut, 0, {}};
  if (n < 0) return {IoStatus::Failed, 0, os_error_form(errno)};
  // After poll has reported readiness, 0 bytes means a hang-up. An empty buffer would read 0 as
  // well, so callers must pass a non-empty one.
  if (n == 0) return {IoStatus::Failed, 0, os_error_form(EPIPE)};
  return {IoStatus::Done, static_cast<std::size_t>(n), {}};
}

WriteOutcome SerialPort::write_all(std::span<const std::uint8_t> bytes) const {
  // One deadline covers all the pieces: with 10 ms, a first step that takes 4 ms leaves the rest
  // at most 6. The remainder is cut to whole milliseconds, so less than 1 ms left counts as timed
  // out.
  const auto deadline = std::chrono::steady_clock::now() + timeout_;
  while (!bytes.empty()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return {IoStatus::TimedOut, {}};
    const WriteStep step = write_within(bytes, left);
    if (step.status == IoStatus::Failed) return {IoStatus::Failed, step.error};
    // A step that timed out has count 0, so the same bytes are tried again until the deadline ends
    // the loop.
    bytes = bytes.subspan(step.count);
  }
  return {};
}

WriteStep SerialPort::write_ready(std::span<const std::uint8_t> bytes) const {
  return write_within(bytes, std::chrono::milliseconds(0));
}

WriteStep SerialPort::write_within(std::span<const std::uint8_t> bytes, std::chrono::milliseconds wait) const {
  const int ready = wait_for(fd_, POLLOUT, wait);
  if (ready == 0) return {IoStatus::TimedOut, 0, {}};
  if (ready < 0) return {IoStatus::Failed, 0, os_error_form(errno)};
  const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
  // Nothing was written in either case, so it is reported as a time-out and the caller's loop
  // tries again.
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return {IoStatus::TimedOut, 0, {}};
  if (n < 0) return {IoStatus::Failed, 0, os_error_form(errno)};
  // n may be less than bytes.size(); the caller goes on with the rest.
  return {IoStatus::Done, static_cast<std::size_t>(n), {}};
}

}  // namespace tessaron::serial_device::communicator
