#pragma once
// The ten events of the front end, their names and payload types in registration
// order, and the JSON forms of their payloads.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "config_entity/type_model.hpp"
#include "prelude/result.hpp"
#include "shell/event_registry.hpp"

namespace tessaron::event {

inline constexpr std::string_view kDeviceStateServerConnection = "device-state-server-connection-event";
inline constexpr std::string_view kAppPathError = "app-path-error-event";
inline constexpr std::string_view kFatalError = "fatal-error-event";
inline constexpr std::string_view kAppConfig = "app-config";
inline constexpr std::string_view kAppUpdate = "app-update-event";
inline constexpr std::string_view kConfigDowngradeAlert = "config-downgrade-alert-event";
inline constexpr std::string_view kRestartRequest = "restart-request-event";
inline constexpr std::string_view kBeta = "beta-event";
inline constexpr std::string_view kAppState = "app-state";
inline constexpr std::string_view kConfigSaveError = "config-save-error-event";

// An event's name with the name of its payload type.
struct AppEvent {
  std::string_view name;
  std::string_view payload_type;
};

inline constexpr std::array<AppEvent, 10> kAppEvents{{
    {kDeviceStateServerConnection, "DeviceStateServerConnectionEvent"},
    {kAppPathError, "AppPathErrorEvent"},
    {kFatalError, "FatalErrorEvent"},
    {kAppConfig, "AppConfig"},
    {kAppUpdate, "AppUpdateEvent"},
    {kConfigDowngradeAlert, "ConfigDowngradeAlertEvent"},
    {kRestartRequest, "RestartRequestEvent"},
    {kBeta, "BetaEvent"},
    {kAppState, "AppState"},
    {kConfigSaveError, "ConfigSaveErrorEvent"},
}};

// Registers the ten events in their order, each with its payload type's
// description; describing a payload registers its named types in `types`.
prelude::Result<void> register_app_events(shell::EventRegistry& registry, config_entity::TypeRegistry& types);

// The payload of the flag events: the bool alone.
inline constexpr std::string_view kTruePayload = "true";
inline constexpr std::string_view kFalsePayload = "false";

// {"color_theme":"Dark","lang":"EnUS"}
std::string app_state_payload(std::string_view color_theme, std::string_view lang);
// {"port":50123,"key":"..."}
std::string device_state_server_connection_payload(std::uint16_t port, std::string_view key);

}  // namespace tessaron::event
