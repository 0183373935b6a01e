#pragma once
// Firmware versions of a dongle and its hand units, and the link status of one hand.
#include <cstdint>
#include <optional>
#include <string>

#include "config_entity/vocabulary.hpp"

namespace tessaron::device::shared::handheld_controller::version {

struct FirmwareVersion {
  std::uint8_t major = 0;
  std::uint8_t minor = 0;
  bool operator==(const FirmwareVersion&) const = default;
};
TESSARON_RECORD(FirmwareVersion, major, minor)

struct DeviceVersionSet {
  FirmwareVersion master;
  FirmwareVersion left;
  FirmwareVersion right;
  bool operator==(const DeviceVersionSet&) const = default;
};

enum class ConnectionStatus : std::uint8_t { NotConnected = 0, ConnectionEstablishing = 1, Connected = 2 };
TESSARON_ENUM(ConnectionStatus, NotConnected, ConnectionEstablishing, Connected)

struct HandLinkState {
  std::string id;
  ConnectionStatus connection = ConnectionStatus::NotConnected;
  std::optional<FirmwareVersion> version;
  std::optional<float> ping;
  std::optional<std::uint8_t> battery;
  bool is_charging = false;
  std::optional<std::uint8_t> sleep_dur = 255;
  bool operator==(const HandLinkState&) const = default;
};
TESSARON_RECORD(HandLinkState, id, connection, version, ping, battery, is_charging, sleep_dur)

struct DongleDeviceStatus {
  std::optional<FirmwareVersion> version;
  std::optional<float> ping;
  std::optional<std::uint8_t> channel;
  bool operator==(const DongleDeviceStatus&) const = default;
};
TESSARON_RECORD(DongleDeviceStatus, version, ping, channel)

// The dongle as a family's device-state record shows it: {"device":{...}}.
struct DongleState {
  DongleDeviceStatus device;
  bool operator==(const DongleState&) const = default;
};
TESSARON_RECORD(DongleState, device)

// "1.12": major and minor in decimal.
std::string fmt_firmware_version(const FirmwareVersion& version);
// The same text.
std::string debug_form(const FirmwareVersion& version);

void hand_link_state_default(HandLinkState& state);

// Stores a reported set into the dongle status and the connected hands, and logs a change.
void apply_device_version_set(const DeviceVersionSet& set, const std::string& device_id,
                              DongleDeviceStatus& dongle, HandLinkState& left, HandLinkState& right);

}  // namespace tessaron::device::shared::handheld_controller::version
