#pragma once
// Delivers events to every connected page. Sessions register a sink; an event is
// serialised once and the same text is handed to each sink, which must not block.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include <boost/json/value.hpp>

#include "bridge/event_outbox.hpp"
#include "prelude/change_signal.hpp"

namespace tessaron::bridge {

class EventHub {
 public:
  // The event's name and its whole message text, shared by every sink.
  using Sink = std::function<void(std::string_view event, const EventMessage& message)>;

  // Returns the id that unsubscribe and set_hidden take.
  std::uint64_t subscribe(Sink sink);
  void unsubscribe(std::uint64_t id);
  // A hidden page's sink still gets every event (its outbox keeps the newest of each
  // until the page is shown), but it no longer counts as listening.
  void set_hidden(std::uint64_t id, bool hidden);
  // Whether a shown page listens: the senders of repeating state need not build what
  // nobody would see, and start again, at once, when a page is shown.
  bool has_subscribers();
  // Notified after each subscribe, unsubscribe and change of a page's visibility.
  prelude::ChangeSignal& subscribers_changed() { return subscribers_changed_; }

  // Sends {"event": name, "payload": payload} to every subscriber. The payload is
  // JSON text, sent as it is (the configuration has its own exact number forms).
  void emit_json(std::string_view name, std::string_view payload_json);
  void emit(std::string_view name, const boost::json::value& payload);

 private:
  std::mutex lock_;
  std::uint64_t next_id_ = 1;
  struct Subscriber {
    Sink sink;
    bool hidden = false;
  };
  std::map<std::uint64_t, Subscriber> sinks_;
  prelude::ChangeSignal subscribers_changed_;
};

}  // namespace tessaron::bridge
