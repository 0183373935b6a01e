#include "platform/single_instance.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

#include "app_log/log.hpp"
#include "platform/hand_over_line.hpp"
#include "prelude/accept_failures.hpp"

namespace tessaron::platform {

namespace asio = boost::asio;
using local = asio::local::stream_protocol;
using namespace asio::experimental::awaitable_operators;

namespace {

constexpr std::string_view kTarget = "tessaron::platform::single_instance";
constexpr std::size_t kMessageLimit = 64 * 1024;
// A launching copy retries this long (the running copy may still be starting, or
// serving another peer) before it reports that it cannot hand over.
constexpr auto kHandOverBudget = std::chrono::seconds(6);
constexpr auto kRetryDelay = std::chrono::milliseconds(50);
// The running copy gives each peer this long to send its line; one peer at a time.
constexpr auto kPeerDeadline = std::chrono::seconds(2);

using Clock = std::chrono::steady_clock;

prelude::Result<sockaddr_un> socket_address(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  if (text.size() >= sizeof address.sun_path) return prelude::make_error("socket path too long: {}", text);
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return address;
}

// Waits until fd is ready for events or the deadline passes.
bool wait_ready(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd entry{fd, events, 0};
    const int n = ::poll(&entry, 1, static_cast<int>(left));
    if (n < 0 && errno == EINTR) continue;
    return n > 0 && (entry.revents & events) != 0;
  }
}

bool write_all(int fd, std::string_view bytes, Clock::time_point deadline) {
  while (!bytes.empty()) {
    ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      if (!wait_ready(fd, POLLOUT, deadline)) return false;
      continue;
    }
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Sends the hand-over to the running copy; true once it has acknowledged it before
// the deadline. The socket never blocks: a full backlog fails the connect at once.
bool hand_over(const sockaddr_un& address, const std::string& message, Clock::time_point deadline) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  bool done = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
              write_all(fd, message, deadline) && wait_ready(fd, POLLIN, deadline);
  if (done) {
    char ack[8];
    done = ::recv(fd, ack, sizeof ack, 0) > 0;
  }
  ::close(fd);
  return done;
}

bool is_own_user(local::socket& peer) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  return ::getsockopt(peer.native_handle(), SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
         credentials.uid == ::getuid();
}

}  // namespace

struct SingleInstance::Listener {
  asio::io_context& context;
  local::acceptor acceptor;
  Callback callback;
  Listener(asio::io_context& c, int fd, Callback cb) : context(c), acceptor(c, local(), fd), callback(std::move(cb)) {}
};

prelude::Result<SingleInstance::Role> SingleInstance::claim(const std::filesystem::path& dir,
                                                            const std::vector<std::string>& args,
                                                            const std::string& working_dir) {
  const auto lock_path = dir / "instance.lock";
  socket_path_ = dir / "instance.sock";
  auto address = socket_address(socket_path_);
  if (!address.ok()) return address.error();

  lock_fd_ = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock_fd_ < 0) return prelude::make_error("cannot open {}: {}", lock_path.string(), std::strerror(errno));

  const std::string line = hand_over_line({args, working_dir});
  const auto deadline = Clock::now() + kHandOverBudget;
  for (;;) {
    if (::flock(lock_fd_, LOCK_EX | LOCK_NB) == 0) {
      ::unlink(socket_path_.c_str());  // left by a copy that ended without clean-up
      socket_fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (socket_fd_ < 0 ||
          ::bind(socket_fd_, reinterpret_cast<const sockaddr*>(&address.value()), sizeof address.value()) != 0 ||
          ::listen(socket_fd_, 8) != 0) {
        return prelude::make_error("cannot listen on {}: {}", socket_path_.string(), std::strerror(errno));
      }
      return Role::Primary;
    }
    if (hand_over(address.value(), line, deadline)) {
      ::close(lock_fd_);
      lock_fd_ = -1;
      return Role::HandedOver;
    }
    if (Clock::now() + kRetryDelay >= deadline) break;
    std::this_thread::sleep_for(kRetryDelay);
  }
  return prelude::make_error("Another copy of the program holds {} but did not take the hand-over within {} s",
                             lock_path.string(), kHandOverBudget.count());
}

void SingleInstance::listen(asio::io_context& context, Callback callback) {
  std::lock_guard lock(mutex_);
  // Released already: a restart asked for through the bridge, which serves before this
  // runs, has handed the lock to the next copy; this one is ending and listens no more.
  if (socket_fd_ < 0) return;
  listener_ = std::make_shared<Listener>(context, socket_fd_, std::move(callback));
  socket_fd_ = -1;  // owned by the acceptor now
  asio::co_spawn(context, [listener = listener_]() -> asio::awaitable<void> {
    prelude::AcceptFailures failures(kTarget);
    for (;;) {
      auto [accept_error, peer] = co_await listener->acceptor.async_accept(asio::as_tuple(asio::use_awaitable));
      if (accept_error == asio::error::operation_aborted) co_return;
      if (accept_error) {
        co_await failures.handle(accept_error);
        continue;
      }
      failures.succeeded();
      if (!is_own_user(peer)) continue;
      // One peer at a time, each within its deadline: a peer that sends half a line
      // (or stops) is dropped, and the next launch is served.
      asio::steady_timer deadline(co_await asio::this_coro::executor, kPeerDeadline);
      asio::streambuf buffer(kMessageLimit);
      auto exchange = [&]() -> asio::awaitable<std::optional<std::string>> {
        auto [read_error, n] = co_await asio::async_read_until(peer, buffer, '\n', asio::as_tuple(asio::use_awaitable));
        if (read_error) co_return std::nullopt;
        std::string text(asio::buffers_begin(buffer.data()), asio::buffers_begin(buffer.data()) + n);
        auto [write_error, written] =
            co_await asio::async_write(peer, asio::buffer("ok\n", 3), asio::as_tuple(asio::use_awaitable));
        if (write_error) co_return std::nullopt;
        co_return text;
      };
      auto outcome = co_await (exchange() || deadline.async_wait(asio::as_tuple(asio::use_awaitable)));
      if (outcome.index() != 0 || !std::get<0>(outcome)) {
        app_log::warn(kTarget, "second launch hand-over failed: {}",
                      outcome.index() == 0 ? "the peer left before its line was complete" : "the peer did not finish in time");
        continue;
      }
      HandOver hand_over = read_hand_over_line(*std::get<0>(outcome));
      listener->callback(std::move(hand_over.args), std::move(hand_over.working_dir));
    }
  }, asio::detached);
}

void SingleInstance::release() {
  std::lock_guard lock(mutex_);
  if (listener_) {
    // The acceptor belongs to the context's threads; close it there.
    asio::io_context& context = listener_->context;
    asio::post(context, [listener = std::move(listener_)] {
      boost::system::error_code ignored;
      listener->acceptor.close(ignored);
    });
  }
  if (socket_fd_ >= 0) ::close(socket_fd_);
  socket_fd_ = -1;
  if (lock_fd_ >= 0) {
    ::unlink(socket_path_.c_str());
    ::close(lock_fd_);  // closing the descriptor releases the lock
  }
  lock_fd_ = -1;
}

SingleInstance::~SingleInstance() { release(); }

}  // namespace tessaron::platform
