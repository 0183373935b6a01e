/*
 * Keeps the sinks in a map under one lock and builds each event's text once before handing it
 * round. Changes to the map are announced after the lock is released, so a listener can query the
 * hub at once.
 */
#include "bridge/event_hub.hpp"

#include <algorithm>
#include <vector>

#include <boost/json/serialize.hpp>

namespace tessaron::bridge {

std::uint64_t EventHub::subscribe(Sink sink) {
  std::uint64_t id;
  {
    std::lock_guard guard(lock_);
    id = next_id_++;
    sinks_.emplace(id, Subscriber{std::move(sink)});
  }
  subscribers_changed_.notify();
  return id;
}

void EventHub::unsubscribe(std::uint64_t id) {
  {
    std::lock_guard guard(lock_);
    sinks_.erase(id);
  }
  subscribers_changed_.notify();
}

void EventHub::set_hidden(std::uint64_t id, bool hidden) {
  {
    std::lock_guard guard(lock_);
    auto found = sinks_.find(id);
    // An unknown id or an unchanged state sends no notification.
    if (found == sinks_.end() || found->second.hidden == hidden) return;
    found->second.hidden = hidden;
  }
  subscribers_changed_.notify();
}

bool EventHub::has_subscribers() {
  std::lock_guard guard(lock_);
  return std::any_of(sinks_.begin(), sinks_.end(), [](const auto& entry) { return !entry.second.hidden; });
}

void EventHub::emit(std::string_view name, const boost::json::value& payload) {
  emit_json(name, boost::json::serialize(payload));
}

void EventHub::emit_json(std::string_view name, std::string_view payload_json) {
  auto message = std::make_shared<std::string>("{\"event\":");
  std::string& text = *message;
  // The 16 covers the name's two quotes, the 11-character payload label and the closing brace.
  text.reserve(text.size() + name.size() + payload_json.size() + 16);
  text += boost::json::serialize(boost::json::value(name));
  text += ",\"payload\":";
  text += payload_json;
  text += '}';
  // Sinks are copied and called without the lock, so one may subscribe or unsubscribe; a sink can
  // still be called just after its removal.
  std::vector<Sink> sinks;
  {
    std::lock_guard guard(lock_);
    for (const auto& [id, subscriber] : sinks_) sinks.push_back(subscriber.sink);
  }
  const EventMessage shared = std::move(message);
  for (const auto& sink : sinks) sink(name, shared);
}

}  // namespace tessaron::bridge
