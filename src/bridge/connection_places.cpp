/*
 * Counts open connections under one mutex and keeps a list of those still without a key. Admission
 * hands out a movable place whose destructor gives it back, while passing the key only takes the
 * entry off the list. The entry is shared, so a close posted to the connection's strand still has
 * a valid entry even if the connection has already ended.
 */
#include "bridge/connection_places.hpp"

#include <boost/asio/post.hpp>

namespace tessaron::bridge {

ConnectionPlace::ConnectionPlace(std::shared_ptr<ConnectionPlaces> places, std::shared_ptr<KeylessEntry> entry)
    : places_(std::move(places)), entry_(std::move(entry)) {}

// Moving empties the source's pointers, so only the new owner releases the place.
ConnectionPlace::ConnectionPlace(ConnectionPlace&& other) noexcept
    : places_(std::move(other.places_)), entry_(std::move(other.entry_)), keyed_(other.keyed_) {}

ConnectionPlace::~ConnectionPlace() {
  if (places_) places_->release(entry_, keyed_);
}

void ConnectionPlace::pass_key() {
  if (keyed_) return;
  keyed_ = true;
  places_->pass_key(entry_);
}

ReachableStream::ReachableStream(ConnectionPlace& place, boost::beast::tcp_stream& stream) : place_(place) {
  place_.entry_->stream = &stream;
  if (place_.entry_->closing) stream.close();
}

ReachableStream::~ReachableStream() { place_.entry_->stream = nullptr; }

ConnectionPlaces::ConnectionPlaces(std::size_t max_connections, std::size_t max_keyless)
    : max_connections_(max_connections), max_keyless_(max_keyless) {}

std::optional<ConnectionPlace> ConnectionPlaces::admit(const boost::asio::any_io_executor& strand) {
  std::lock_guard lock(mutex_);
  if (count_ >= max_connections_) return std::nullopt;
  // With a limit of 4 keyless places, a fifth arrival evicts the first; the empty check covers a
  // limit of zero.
  if (keyless_.size() >= max_keyless_ && !keyless_.empty()) {
    // Its place is given back when it has ended; until then it counts among all.
    std::shared_ptr<KeylessEntry> oldest = std::move(keyless_.front());
    keyless_.pop_front();
    // Posting defers the close to the strand that uses the stream, and never runs it under the
    // mutex.
    boost::asio::post(oldest->strand, [oldest] {
      oldest->closing = true;
      if (oldest->stream) oldest->stream->close();
    });
  }
  auto entry = std::make_shared<KeylessEntry>(KeylessEntry{strand, nullptr, false});
  keyless_.push_back(entry);
  ++count_;
  return ConnectionPlace(shared_from_this(), std::move(entry));
}

void ConnectionPlaces::pass_key(const std::shared_ptr<KeylessEntry>& entry) {
  std::lock_guard lock(mutex_);
  keyless_.remove(entry);
}

void ConnectionPlaces::release(const std::shared_ptr<KeylessEntry>& entry, bool keyed) {
  std::lock_guard lock(mutex_);
  --count_;
  if (!keyed) keyless_.remove(entry);
}

}  // namespace tessaron::bridge
