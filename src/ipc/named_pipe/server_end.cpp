/*
 * Turns a leaf name into a listening Unix socket and accepts clients of this user on it.
 * create_server_end refuses a path that is too long, clears a stale file, then opens, binds,
 * restricts and listens in that order. wait_for_client takes the resulting acceptor and filters
 * peers by uid, and disconnect_client ends what it returned.
 */
#include "ipc/named_pipe/server_end.hpp"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "app_log/log.hpp"
#include "ipc/named_pipe/log_target.hpp"
#include "prelude/util/run_folder.hpp"

namespace tessaron::ipc::named_pipe {
namespace {

namespace asio = boost::asio;

// Reads errno, so it must be called straight after the failed system call, before anything else
// can overwrite it.
prelude::Error system_error(const std::filesystem::path& path, const char* what) {
  return prelude::make_error("{} {}: {}", what, path.string(), std::strerror(errno));
}

// Whether a server still accepts connections at `path` (a full backlog counts as one).
bool is_served(const std::filesystem::path& path) {
  // Non-blocking, so that a server with a full backlog answers EAGAIN at once instead of holding
  // up the probe.
  const int probe = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The zeroed address and the one byte held back keep the path terminated; create_server_end has
  // already refused longer paths.
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  // A file left without a listener gives ECONNREFUSED and so counts as not served. The result is
  // stored before close, which may change errno. A live server sees the probe as a client that
  // hangs up at once.
  const bool served = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 ||
                      errno == EAGAIN || errno == EINPROGRESS;
  ::close(probe);
  return served;
}

// Makes way for a new socket file: nothing there, or a socket nobody serves (removed).
prelude::Result<void> clear_socket_path(const std::filesystem::path& path) {
  struct stat info{};
  // lstat does not follow links, so a symbolic link is refused below as not being a socket,
  // whatever it points to.
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return {};
    return system_error(path, "cannot inspect");
  }
  if (!S_ISSOCK(info.st_mode)) return prelude::make_error("{} exists and is not a socket", path.string());
  if (is_served(path)) return prelude::make_error("{} is served by another process", path.string());
  // The file may vanish between the check and the removal; ENOENT then means the path is already
  // free.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return system_error(path, "cannot remove");
  return {};
}

}  // namespace

prelude::Result<std::filesystem::path> pipe_path(const std::string& leaf) {
  auto folder = prelude::private_run_folder(kPipeFolderName);
  if (!folder) return folder.error();
  return folder.value() / leaf;
}

prelude::Result<SeqPacketAcceptor> create_server_end(const asio::any_io_executor& executor,
                                                       const std::filesystem::path& path) {
  // The terminating zero needs room too: with the 108 bytes Linux gives sun_path, the longest
  // accepted path has 107.
  if (path.native().size() >= sizeof(sockaddr_un::sun_path)) return prelude::make_error("{} is too long", path.string());
  if (auto cleared = clear_socket_path(path); !cleared) return cleared.error();
  // Only the address comes from the stream endpoint; the generic protocol opens the socket as
  // SOCK_SEQPACKET.
  const SeqPacket::endpoint endpoint{asio::local::stream_protocol::endpoint(path.native())};
  SeqPacketAcceptor acceptor(executor);
  boost::system::error_code ec;
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  // bind creates the file with a mode that depends on the umask. It is narrowed before listen,
  // because until then connections are refused and nobody can slip in under the wider mode.
  if (!ec && ::chmod(path.c_str(), 0600) != 0) ec.assign(errno, boost::system::system_category());
  if (!ec) acceptor.listen(1, ec);
  if (ec) return prelude::make_error("{}: {}", path.string(), ec.message());
  return acceptor;
}

asio::awaitable<prelude::Result<SeqPacket::socket>> wait_for_client(SeqPacketAcceptor& acceptor,
                                                                    const std::filesystem::path& path) {
  for (;;) {
    auto [ec, client] = co_await acceptor.async_accept(asio::as_tuple(asio::use_awaitable));
    if (ec) co_return prelude::make_error("Failed to accept a client on {}: {}", path.string(), ec.message());
    ucred peer{};
    socklen_t size = sizeof(peer);
    // The kernel supplies the peer's uid, so the client cannot choose it. A failed query counts as
    // a refusal, and a refused socket closes when it goes out of scope at the end of the round.
    if (::getsockopt(client.native_handle(), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid()) {
      boost::system::error_code ignored;
      // Errors are ignored because the client can be served with the default buffer sizes as well.
      client.set_option(asio::socket_base::send_buffer_size(kPipeBufferSize), ignored);
      client.set_option(asio::socket_base::receive_buffer_size(kPipeBufferSize), ignored);
      co_return std::move(client);
    }
    app_log::warn(kLogTarget, "Refused a named pipe client of another user ({}, uid {})", path.string(), peer.uid);
  }
}

prelude::Result<void> disconnect_client(SeqPacket::socket& client) {
  boost::system::error_code ec;
  client.shutdown(asio::socket_base::shutdown_both, ec);  // fails harmlessly when the peer is gone
  // Overwrites the result of shutdown, so only a failed close is reported.
  client.close(ec);
  if (ec) return prelude::make_error("Failed to disconnect a client: {}", ec.message());
  return {};
}

}  // namespace tessaron::ipc::named_pipe
