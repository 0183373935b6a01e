/*
 * Builds the driver link's three channels on one executor with equal capacity, shared so that both
 * ends can hold them.
 */
#include "ipc/named_pipe/channels.hpp"

namespace tessaron::ipc::named_pipe {

IpcManager new_ipc_manager(const boost::asio::any_io_executor& executor, std::size_t capacity) {
  return {std::make_shared<PipeMessageChannel>(executor, capacity), std::make_shared<OutgoingChannel>(executor, capacity),
          std::make_shared<LinkStatusChannel>(executor, capacity)};
}

}  // namespace tessaron::ipc::named_pipe
