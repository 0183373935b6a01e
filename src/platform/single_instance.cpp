#include "platform/single_instance.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/json.hpp>

#include "app_log/log.hpp"

namespace tessaron::platform {

namespace asio = boost::asio;
namespace json = boost::json;
using local = asio::local::stream_protocol;

namespace {

constexpr std::string_view kTarget = "tessaron::platform::single_instance";
constexpr std::size_t kMessageLimit = 64 * 1024;
constexpr int kAttempts = 100;  // 50 ms apart: the running copy may still be starting
constexpr auto kRetryDelay = std::chrono::milliseconds(50);

prelude::Result<sockaddr_un> socket_address(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  if (text.size() >= sizeof address.sun_path) return prelude::make_error("socket path too long: {}", text);
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return address;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Sends the hand-over to the running copy; true once it has acknowledged it.
bool hand_over(const sockaddr_un& address, const std::string& message) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  timeval timeout{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  bool done = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
              write_all(fd, message);
  if (done) {
    char ack[8];
    done = ::recv(fd, ack, sizeof ack, 0) > 0;
  }
  ::close(fd);
  return done;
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

  json::object message{{"args", json::array(args.begin(), args.end())}, {"cwd", working_dir}};
  const std::string line = json::serialize(message) + "\n";
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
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
    if (hand_over(address.value(), line)) {
      ::close(lock_fd_);
      lock_fd_ = -1;
      return Role::HandedOver;
    }
    std::this_thread::sleep_for(kRetryDelay);
  }
  return prelude::make_error("another copy holds {} but does not answer", lock_path.string());
}

void SingleInstance::listen(asio::io_context& context, Callback callback) {
  listener_ = std::make_shared<Listener>(context, socket_fd_, std::move(callback));
  socket_fd_ = -1;  // owned by the acceptor now
  asio::co_spawn(context, [listener = listener_]() -> asio::awaitable<void> {
    for (;;) {
      local::socket peer = co_await listener->acceptor.async_accept(asio::use_awaitable);
      try {
        ucred credentials{};
        socklen_t size = sizeof credentials;
        if (::getsockopt(peer.native_handle(), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
            credentials.uid != ::getuid()) {
          continue;
        }
        asio::streambuf buffer(kMessageLimit);
        std::size_t n = co_await asio::async_read_until(peer, buffer, '\n', asio::use_awaitable);
        std::string text(asio::buffers_begin(buffer.data()), asio::buffers_begin(buffer.data()) + n);
        boost::system::error_code ec;
        json::value message = json::parse(text, ec);
        std::vector<std::string> args;
        std::string cwd;
        if (!ec && message.is_object()) {
          if (auto* list = message.as_object().if_contains("args"); list && list->is_array()) {
            for (const auto& a : list->as_array()) {
              if (a.is_string()) args.emplace_back(a.as_string());
            }
          }
          if (auto* dir = message.as_object().if_contains("cwd"); dir && dir->is_string()) cwd = dir->as_string();
        }
        co_await asio::async_write(peer, asio::buffer("ok\n", 3), asio::use_awaitable);
        listener->callback(std::move(args), std::move(cwd));
      } catch (const boost::system::system_error& e) {
        app_log::warn(kTarget, "second launch hand-over failed: {}", e.what());
      }
    }
  }, asio::detached);
}

void SingleInstance::release() {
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
