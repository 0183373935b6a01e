#pragma once
// The datagrams a tick sends to one destination: encoded one after another into one
// buffer that is kept from tick to tick, and sent with one sendmmsg where the kernel
// takes them all. Each message is still a datagram of its own, in order.
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <boost/asio/ip/udp.hpp>

#include "ipc/osc/message.hpp"
#include "prelude/result.hpp"

namespace tessaron::ipc::osc {

class DatagramBatch {
 public:
  // Adds the message as the next datagram; one that cannot be encoded adds nothing.
  prelude::Result<void> add(const OscMessage& message);
  void clear();
  std::size_t size() const { return ends_.size(); }
  std::span<const std::uint8_t> datagram(std::size_t index) const;

  // Sends every datagram in order to `to`, going on past a datagram the kernel refuses;
  // calls `failed(error)` once for each refused one.
  template <class OnFailure>
  void send(boost::asio::ip::udp::socket& socket, const boost::asio::ip::udp::endpoint& to, OnFailure&& failed) {
    for (std::size_t next = 0; next < size();) {
      auto sent = send_from(socket, to, next);
      if (sent) {
        next += sent.value();
      } else {
        failed(std::string_view(sent.error().message));
        ++next;
      }
    }
  }

 private:
  // Sends datagrams from `first` on: how many the kernel took (at least one), or why it
  // refused datagram `first`.
  prelude::Result<std::size_t> send_from(boost::asio::ip::udp::socket& socket, const boost::asio::ip::udp::endpoint& to,
                                         std::size_t first);

  Bytes bytes_;
  std::vector<std::size_t> ends_;  // where each datagram ends in bytes_
  std::vector<iovec> pieces_;
  std::vector<mmsghdr> headers_;
};

}  // namespace tessaron::ipc::osc
