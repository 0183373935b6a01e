#pragma once
// The driver's side of one pipe in tests: a blocking SOCK_SEQPACKET client socket.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "support/eventually.hpp"

namespace tessaron::test_support {

class SeqPacketPeer {
 public:
  // Connects once; errno_ tells why it failed.
  explicit SeqPacketPeer(const std::filesystem::path& path) {
    fd_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
      error_ = errno;
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~SeqPacketPeer() { close(); }
  SeqPacketPeer(const SeqPacketPeer&) = delete;
  SeqPacketPeer& operator=(const SeqPacketPeer&) = delete;

  bool is_connected() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  int error() const { return error_; }

  bool send(const std::vector<std::uint8_t>& bytes) {
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }

  // One message, waiting at most `limit`; none on time-out or end of stream.
  std::optional<std::vector<std::uint8_t>> receive(std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
    pollfd ready{fd_, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(limit.count())) != 1) return std::nullopt;
    std::vector<std::uint8_t> buffer(65536);
    const ssize_t n = ::recv(fd_, buffer.data(), buffer.size(), 0);
    if (n <= 0) return std::nullopt;
    buffer.resize(static_cast<std::size_t>(n));
    return buffer;
  }

  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  int error_ = 0;
};

// Keeps trying until a connection is accepted by a listening server.
inline std::unique_ptr<SeqPacketPeer> connect_when_served(const std::filesystem::path& path,
                                                         std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
  std::unique_ptr<SeqPacketPeer> peer;
  eventually(
      [&] {
        peer = std::make_unique<SeqPacketPeer>(path);
        return peer->is_connected();
      },
      limit);
  return peer;
}

}  // namespace tessaron::test_support
