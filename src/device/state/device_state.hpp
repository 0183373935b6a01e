#pragma once
// The front end's live view of the devices, held once in the device manager's
// `device_state` part. The device-state session rebuilds `device_info` from the
// registry on every tick; the selection commands and the port watcher write
// `selected_device`. The records of the document itself (summaries, the selected
// device's full state) belong with the device-state session.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessaron::device {

enum class DeviceKind : std::uint8_t { Fennick = 0, Verlane = 1, Fennick2 = 2, Orbisk = 3 };

struct SelectedDevice {
  std::string id;
  DeviceKind kind = DeviceKind::Fennick2;
  bool operator==(const SelectedDevice&) const = default;
};

// One registered device as the session last described it.
struct DeviceInfo {
  std::string id;
  DeviceKind kind = DeviceKind::Fennick2;  // the family its summary names
  bool operator==(const DeviceInfo&) const = default;
};

// The family of an entry, which the selection commands store with its id.
inline DeviceKind device_info_kind(const DeviceInfo& info) { return info.kind; }

struct DeviceState {
  std::vector<DeviceInfo> device_info;  // in the registry's order
  std::optional<SelectedDevice> selected_device;
};

}  // namespace tessaron::device
