#pragma once
// Which outputs a device of a family feeds: each family's descriptor holds its row. A
// family without outputs (the tracker kit) gets no line in the product protocol's
// device list and sends nothing.
#include "device/shared/snapshot/device_kind.hpp"

namespace tessaron::device::shared::snapshot {

struct OutputFeeds {
  DeviceKind kind;
  bool product_protocol = false;  // its line in "/TN/HC/Device" and its hands' messages
  bool main_vmc = false;  // while it is the main handheld controller
  bool main_vrchat = false;  // while it is the main handheld controller
  bool motionbuilder = false;  // main or not
  bool vr = false;  // its hands as the VR controllers while it is the main handheld controller
};

}  // namespace tessaron::device::shared::snapshot
