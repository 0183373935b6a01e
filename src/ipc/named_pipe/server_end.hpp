#pragma once
// The server end of one pipe: a Unix-domain socket of type SOCK_SEQPACKET (message
// boundaries kept), in a folder only this user may enter, served to one client at a
// time. A socket file left behind by an earlier run is replaced; one that a live
// server still answers on is not taken over.
#include <filesystem>
#include <string>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/basic_socket_acceptor.hpp>
#include <boost/asio/generic/seq_packet_protocol.hpp>

#include "prelude/result.hpp"

namespace tessaron::ipc::named_pipe {

using SeqPacket = boost::asio::generic::seq_packet_protocol;
using SeqPacketAcceptor = boost::asio::basic_socket_acceptor<SeqPacket>;

// The folder both pipes live in ($XDG_RUNTIME_DIR/quillmark/), the companion driver's
// fixed name for it.
inline constexpr const char* kPipeFolderName = "quillmark";
inline constexpr const char* kDriverToAppPipe = "vr.tn";
inline constexpr const char* kAppToDriverPipe = "tn.vr";

// <private folder>/<leaf>; the folder is made (0700) when missing.
prelude::Result<std::filesystem::path> pipe_path(const std::string& leaf);

// Socket buffer sizes of both directions.
inline constexpr int kPipeBufferSize = 65536;

// Binds and listens at `path`, replacing a stale socket file.
prelude::Result<SeqPacketAcceptor> create_server_end(const boost::asio::any_io_executor& executor,
                                                       const std::filesystem::path& path);

// Waits for one client of this user; a client of another user is refused (closed and
// warned about) and the wait goes on. The error is one of the accept itself.
boost::asio::awaitable<prelude::Result<SeqPacket::socket>> wait_for_client(SeqPacketAcceptor& acceptor,
                                                                           const std::filesystem::path& path);

// Shuts the client's socket down and closes it.
prelude::Result<void> disconnect_client(SeqPacket::socket& client);

}  // namespace tessaron::ipc::named_pipe
