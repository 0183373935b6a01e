#pragma once
// What the two pipe tasks exchange with the rest of the program: bounded channels of
// one socket message each, and the link status. A send on a full channel waits.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/system/error_code.hpp>

namespace tessaron::ipc::named_pipe {

inline constexpr std::size_t kChannelCapacity = 128;

using Bytes = std::vector<std::uint8_t>;

// One message read from the driver's socket. A message longer than the read buffer is
// cut to it and marked, so that the receiver can tell it apart from a whole one.
struct PipeMessage {
  Bytes bytes;
  bool is_truncated = false;
  bool operator==(const PipeMessage&) const = default;
};

template <class T>
using Channel = boost::asio::experimental::concurrent_channel<void(boost::system::error_code, T)>;

using PipeMessageChannel = Channel<PipeMessage>;  // reader -> VR receiver
using OutgoingChannel = Channel<Bytes>;           // VR sender -> writer
using LinkStatusChannel = Channel<bool>;          // reader -> connection watcher

// The three channels of the driver link, made once by the device manager's launch.
struct IpcManager {
  std::shared_ptr<PipeMessageChannel> reader_channel;
  std::shared_ptr<OutgoingChannel> writer_channel;
  std::shared_ptr<LinkStatusChannel> link_status_channel;
};

IpcManager new_ipc_manager(const boost::asio::any_io_executor& executor, std::size_t capacity = kChannelCapacity);

}  // namespace tessaron::ipc::named_pipe
