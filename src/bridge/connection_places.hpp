#pragma once
// The bridge server's connection places. Every connection holds one for as long as it
// lives; one that has not passed the key is also listed among the keyless, oldest first,
// and when a new connection finds the keyless places taken, the oldest keyless
// connection is closed to make room. Anyone on the machine can open keyless
// connections; holding them cannot keep a page's new connection out, and the places
// beyond the keyless ones stay for connections that have passed the key.
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <optional>

#include <boost/asio/any_io_executor.hpp>
#include <boost/beast/core/tcp_stream.hpp>

namespace tessaron::bridge {

// How a keyless connection is closed from outside: on its strand, the only place where
// its stream is used.
struct KeylessEntry {
  boost::asio::any_io_executor strand;
  // Both read and written on the strand only. A connection may be told to close before
  // its stream is reachable: it then closes it as soon as it is.
  boost::beast::tcp_stream* stream = nullptr;
  bool closing = false;
};

class ConnectionPlaces;

class ConnectionPlace {
 public:
  ConnectionPlace(std::shared_ptr<ConnectionPlaces> places, std::shared_ptr<KeylessEntry> entry);
  ConnectionPlace(ConnectionPlace&& other) noexcept;
  ConnectionPlace(const ConnectionPlace&) = delete;
  ConnectionPlace& operator=(const ConnectionPlace&) = delete;
  ConnectionPlace& operator=(ConnectionPlace&&) = delete;
  ~ConnectionPlace();

  // The connection passed the key: it is no longer closed to make room.
  void pass_key();
  bool keyed() const { return keyed_; }

 private:
  friend class ReachableStream;
  std::shared_ptr<ConnectionPlaces> places_;
  std::shared_ptr<KeylessEntry> entry_;
  bool keyed_ = false;
};

// While it lives, closing the connection of `place` closes `stream`; made and ended on
// the connection's strand, before the stream ends.
class ReachableStream {
 public:
  ReachableStream(ConnectionPlace& place, boost::beast::tcp_stream& stream);
  ReachableStream(const ReachableStream&) = delete;
  ReachableStream& operator=(const ReachableStream&) = delete;
  ~ReachableStream();

 private:
  ConnectionPlace& place_;
};

class ConnectionPlaces : public std::enable_shared_from_this<ConnectionPlaces> {
 public:
  ConnectionPlaces(std::size_t max_connections, std::size_t max_keyless);

  // A keyless place for a connection accepted on `strand`, closing the oldest keyless
  // connection when those places are all taken; none when every place is.
  std::optional<ConnectionPlace> admit(const boost::asio::any_io_executor& strand);

 private:
  friend class ConnectionPlace;
  void pass_key(const std::shared_ptr<KeylessEntry>& entry);
  void release(const std::shared_ptr<KeylessEntry>& entry, bool keyed);

  std::size_t max_connections_;
  std::size_t max_keyless_;
  std::mutex mutex_;
  std::size_t count_ = 0;
  std::list<std::shared_ptr<KeylessEntry>> keyless_;  // oldest first
};

}  // namespace tessaron::bridge
