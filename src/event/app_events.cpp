#include "event/app_events.hpp"

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include "ts_bindings/boundary_types.hpp"

namespace tessaron::event {

prelude::Result<void> register_app_events(shell::EventRegistry& registry, config_entity::TypeRegistry& types) {
  for (const AppEvent& event : kAppEvents) {
    // "AppConfig" is described by the configuration schema itself.
    auto added = registry.add(std::string(event.name), ts_bindings::describe_named(types, event.payload_type));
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
