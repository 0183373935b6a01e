#pragma once
// The cycle both pipe tasks go through: create the server end, wait for one client,
// serve it, drop it, and start again. While a client is served the server end is
// closed, so a second client is refused (one instance of each pipe at a time).
#include <chrono>
#include <filesystem>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "ipc/named_pipe/server_end.hpp"

namespace tessaron::ipc::named_pipe {

inline constexpr std::chrono::milliseconds kRetryPause{1000};

struct ConnectedClient {
  SeqPacket::socket socket;
  std::filesystem::path path;
};

// Returns once a client of this user is connected, logging "A named pipe client
// connected ({})". A server end that cannot be made is warned about ("Failed to create
// named pipe: {}") and tried again after 1 s; so is a failed wait for a client.
boost::asio::awaitable<ConnectedClient> serve_one_client(const std::string& leaf);

// Drops the client; a failure is warned about and followed by a 1 s pause.
boost::asio::awaitable<void> drop_client(ConnectedClient& client);

}  // namespace tessaron::ipc::named_pipe
