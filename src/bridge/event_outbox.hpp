#pragma once
// The messages waiting for one event subscriber's socket, bounded by bytes. Past the
// budget an older message of the same event gives way to the new one (events repeat
// their whole state), so a page that reads slowly or not at all costs at most the
// budget plus one message per event name, and still gets the newest state. While its
// page is hidden the messages are held: the newest of each event waits and the writer
// sleeps, so a hidden page costs nothing per event and still gets every event's newest
// message (one-off events included) as soon as it is shown.
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tessaron::bridge {

using EventMessage = std::shared_ptr<const std::string>;

class EventOutbox {
 public:
  explicit EventOutbox(std::size_t budget) : budget_(budget) {}

  // Queues a message from any thread. True when the writer waits for one and must be
  // woken (then, and only then).
  bool put(std::string_view event, EventMessage message);

  // The writer's next message; none (always, while held) marks the writer as waiting.
  std::optional<EventMessage> take();

  void hold();
  // Ends a hold. True when the writer waits while messages are queued and must be woken.
  bool release();

  std::size_t queued_bytes() const;
  std::size_t queued_messages() const;

 private:
  struct Entry {
    std::string event;
    EventMessage message;
  };
  const std::size_t budget_;
  mutable std::mutex lock_;
  std::deque<Entry> entries_;
  std::size_t bytes_ = 0;
  bool writer_waits_ = false;
  bool held_ = false;
};

}  // namespace tessaron::bridge
