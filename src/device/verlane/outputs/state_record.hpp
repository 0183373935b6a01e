#pragma once
// A sheet-sensor device as the front end's device state shows it: the context's
// shown part in the document's own order and shape.
#include "config_entity/vocabulary.hpp"
#include "device/verlane/context/context.hpp"

namespace tessaron::device::verlane {

struct VerlaneDeviceConfig {
  DongleConfig dongle;
  SingleSheetConfig left;
  SingleSheetConfig right;
  bool operator==(const VerlaneDeviceConfig&) const = default;
};
TESSARON_RECORD(VerlaneDeviceConfig, dongle, left, right)

struct VerlaneDongleState {
  DongleDeviceStatus device;
  bool operator==(const VerlaneDongleState&) const = default;
};
TESSARON_RECORD(VerlaneDongleState, device)

struct VerlaneHandController {
  GeneralControllerState general;
  Gesture gesture = Gesture::Neutral;
  bool operator==(const VerlaneHandController&) const = default;
};
TESSARON_RECORD(VerlaneHandController, general, gesture)

struct VerlaneHandRecord {
  HandLinkState device;
  HandSkeleton pose;
  VerlaneHandController controller;
  FingerCalibrationOutcome finger_calibration;
  bool operator==(const VerlaneHandRecord&) const = default;
};
TESSARON_RECORD(VerlaneHandRecord, device, pose, controller, finger_calibration)

struct VerlaneDeviceState {
  bool has_firmware_update = false;
  bool should_downgrade_firmware = false;
  bool is_steamvr_running = false;  // VR input came within the last second
  VerlaneDeviceConfig config;
  VerlaneDongleState dongle;
  VerlaneHandRecord left;
  VerlaneHandRecord right;
  bool operator==(const VerlaneDeviceState&) const = default;
};
TESSARON_RECORD(VerlaneDeviceState, has_firmware_update, should_downgrade_firmware, is_steamvr_running, config, dongle,
                left, right)

// Copied under the caller's lock of the context.
VerlaneDeviceState clone_verlane_state(const VerlaneContext& context);

}  // namespace tessaron::device::verlane
