#include "event/app_events.hpp"

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

namespace tessaron::event {

prelude::Result<void> register_app_events(shell::EventRegistry& registry) {
  for (std::string_view name : kAppEvents) {
    auto added = registry.add(std::string(name));
    if (!added.ok()) return added;
  }
  return {};
}

std::string app_state_payload(std::string_view color_theme, std::string_view lang) {
  return "{\"color_theme\":" + boost::json::serialize(boost::json::value(color_theme)) +
         ",\"lang\":" + boost::json::serialize(boost::json::value(lang)) + "}";
}

std::string device_state_server_connection_payload(std::uint16_t port, std::string_view key) {
  return "{\"port\":" + std::to_string(port) + ",\"key\":" + boost::json::serialize(boost::json::value(key)) + "}";
}

}  // namespace tessaron::event
