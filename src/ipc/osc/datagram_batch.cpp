/*
 * Packs encoded messages back to back into one buffer and passes them to the kernel in groups.
 * ends_ holds the boundaries, and send() calls send_from repeatedly, moving on by the count it
 * returns. pieces_ and headers_ are scratch space rebuilt on each call.
 */
#include "ipc/osc/datagram_batch.hpp"

#include <sys/uio.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace tessaron::ipc::osc {

// The most datagrams one sendmmsg takes.
constexpr std::size_t kMaxDatagramsPerCall = UIO_MAXIOV;

prelude::Result<void> DatagramBatch::add(const OscMessage& message) {
  if (auto appended = append_osc_message(message, bytes_); !appended) return appended.error();
  ends_.push_back(bytes_.size());
  return {};
}

void DatagramBatch::clear() {
  bytes_.clear();
  ends_.clear();
}

std::span<const std::uint8_t> DatagramBatch::datagram(std::size_t index) const {
  // Messages of 20 and 12 bytes give ends_ 20 and 32, so datagram 1 starts at 20 and is 12 long.
  const std::size_t start = index == 0 ? 0 : ends_[index - 1];
  return {bytes_.data() + start, ends_[index] - start};
}

prelude::Result<std::size_t> DatagramBatch::send_from(boost::asio::ip::udp::socket& socket,
                                                      const boost::asio::ip::udp::endpoint& to, std::size_t first) {
  const std::size_t count = std::min(size() - first, kMaxDatagramsPerCall);
  // Sized before the loop because the headers point into pieces_; growing it later would leave
  // those pointers dangling.
  pieces_.resize(count);
  headers_.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto bytes = datagram(first + i);
    pieces_[i] = {const_cast<std::uint8_t*>(bytes.data()), bytes.size()};
    headers_[i] = {};
    headers_[i].msg_hdr.msg_name = const_cast<sockaddr*>(to.data());
    headers_[i].msg_hdr.msg_namelen = static_cast<socklen_t>(to.size());
    headers_[i].msg_hdr.msg_iov = &pieces_[i];
    headers_[i].msg_hdr.msg_iovlen = 1;
  }
  // One call on the descriptor: safe from several threads at once on a shared socket.
  const int sent = ::sendmmsg(socket.native_handle(), headers_.data(), static_cast<unsigned>(count), MSG_NOSIGNAL);
  // sendmmsg fails only when the first datagram does. A later refusal just shortens the count, and
  // the next call starts at that datagram and gets its error.
  if (sent <= 0) return prelude::Error{std::system_category().message(errno)};
  return static_cast<std::size_t>(sent);
}

}  // namespace tessaron::ipc::osc
