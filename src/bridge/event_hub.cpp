#include "bridge/event_hub.hpp"

#include <vector>

#include <boost/json/serialize.hpp>

namespace tessaron::bridge {

std::uint64_t EventHub::subscribe(Sink sink) {
  std::uint64_t id;
  {
    std::lock_guard guard(lock_);
    id = next_id_++;
    sinks_.emplace(id, std::move(sink));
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

bool EventHub::has_subscribers() {
  std::lock_guard guard(lock_);
  return !sinks_.empty();
}

void EventHub::emit(std::string_view name, const boost::json::value& payload) {
  emit_json(name, boost::json::serialize(payload));
}

void EventHub::emit_json(std::string_view name, std::string_view payload_json) {
  auto message = std::make_shared<std::string>("{\"event\":");
  std::string& text = *message;
  text.reserve(text.size() + name.size() + payload_json.size() + 16);
  text += boost::json::serialize(boost::json::value(name));
  text += ",\"payload\":";
  text += payload_json;
  text += '}';
  std::vector<Sink> sinks;
  {
    std::lock_guard guard(lock_);
    for (const auto& [id, sink] : sinks_) sinks.push_back(sink);
  }
  const EventMessage shared = std::move(message);
  for (const auto& sink : sinks) sink(name, shared);
}

}  // namespace tessaron::bridge
