#pragma once
// The tracker kit's records as the device state shows them: its dongles with their two
// slots, its cameras and its trackers.
#include <cstdint>
#include <optional>
#include <string>

#include "config_entity/vocabulary.hpp"
#include "device/shared/components/pose/quaternion.hpp"

namespace tessaron::device {

using config_entity::List;

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  bool operator==(const Vector3&) const = default;
};
TESSARON_RECORD(Vector3, x, y, z)

using shared::components::pose::Quaternion;

struct OrbiskPose {
  Vector3 position;
  Quaternion quaternion;
  bool operator==(const OrbiskPose&) const = default;
};
TESSARON_RECORD(OrbiskPose, position, quaternion)

struct OrbiskImu {
  Quaternion pose;
  Vector3 acc;
  bool operator==(const OrbiskImu&) const = default;
};
TESSARON_RECORD(OrbiskImu, pose, acc)

struct OrbiskDongle {
  std::string id;
  std::optional<std::string> tracker1;
  std::optional<std::string> tracker2;
  bool operator==(const OrbiskDongle&) const = default;
};
TESSARON_RECORD(OrbiskDongle, id, tracker1, tracker2)

struct OrbiskCamera {
  std::string id;
  OrbiskPose pose;
  OrbiskImu imu;
  bool operator==(const OrbiskCamera&) const = default;
};
TESSARON_RECORD(OrbiskCamera, id, pose, imu)

// A tracker as the front end sees it: without its VR device index.
struct OrbiskTracker {
  std::string id;
  bool is_connected = false;
  std::optional<std::uint8_t> battery;
  std::optional<std::uint8_t> channel;
  OrbiskPose pose;
  OrbiskImu imu;
  std::uint8_t led_pattern = 0;
  bool operator==(const OrbiskTracker&) const = default;
};
TESSARON_RECORD(OrbiskTracker, id, is_connected, battery, channel, pose, imu, led_pattern)

struct OrbiskState {
  List<OrbiskDongle> dongles;
  List<OrbiskCamera> cameras;
  List<OrbiskTracker> trackers;
  bool operator==(const OrbiskState&) const = default;
};
TESSARON_RECORD(OrbiskState, dongles, cameras, trackers)

// The kit's entry in the device list of the device state carries nothing: {"Orbisk":{}}.
struct OrbiskSummary {
  bool operator==(const OrbiskSummary&) const = default;
};
TESSARON_RECORD(OrbiskSummary)

}  // namespace tessaron::device
