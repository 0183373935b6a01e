#pragma once
// The two tasks of the driver link, one per socket, on the device runtime. The
// transport knows nothing of the messages: one socket message is one buffer.
#include <cstddef>
#include <memory>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "ipc/named_pipe/channels.hpp"

namespace tessaron::ipc::named_pipe {

inline constexpr std::size_t kReadBufferSize = 256;

// Serves the socket the driver writes to ("vr.tn"): reports true on `status` when a
// client connects and false when it has gone, and hands every message it reads on to
// `messages`, waiting while the channel is full. A message longer than the buffer is
// handed on cut and marked, and the client stays connected. Never ends.
boost::asio::awaitable<void> run_pipe_reader(std::string leaf, std::shared_ptr<LinkStatusChannel> status,
                                             std::shared_ptr<PipeMessageChannel> messages,
                                             std::size_t buffer_size = kReadBufferSize);

// Serves the socket Tessaron writes to ("tn.vr"): writes every buffer taken from
// `messages` as one socket message. A write that fails loses that buffer only; the
// client is dropped and the socket served again, as it is when the client hangs up
// while nothing is to be written. Ends when the channel is closed.
boost::asio::awaitable<void> run_pipe_writer(std::string leaf, std::shared_ptr<OutgoingChannel> messages);

}  // namespace tessaron::ipc::named_pipe
