#pragma once
// The external-service commands: the list, in priority order, of software whose
// activity picks a binding set while the dongle's preference is Auto. Process
// names are compared with letter case ignored, as the process watcher matches
// them, so one process has at most one entry.
#include <string>

#include "device/fennick2/device_task.hpp"
#include "prelude/result.hpp"

namespace tessaron::device::fennick2::command {

using config_entity::v27::ExternalService;

// False when an entry names that process already; else it is appended as given,
// with no binding set, unless kMaxExternalServices are there already (the error says so).
prelude::Result<bool> add_external_service(Fennick2DeviceParts& device, const std::string& process);
// Every entry of that process; the three built-in services stay.
void remove_external_service(Fennick2DeviceParts& device, const std::string& process);
// One place up or down; the ends and a service not in the list stay as they are.
void reorder_external_service(Fennick2DeviceParts& device, const ExternalService& service, bool up);
// The service's set from now on, replacing any earlier one.
void assign_controller_binding_set_to_external_service(Fennick2DeviceParts& device, const ExternalService& service,
                                                       const ControllerBindingSetId& id);

}  // namespace tessaron::device::fennick2::command
