#pragma once
// The binding-set commands: reading the set in use or any set, changing one
// binding, and adding, copying, renaming, resetting and removing named sets in
// the device's copy of the shared section, which each change persists. Set
// names are unique among the named sets; Main is the set every configuration
// has, distinct from a set named "Main", and can be neither renamed nor removed.
#include <optional>
#include <string>

#include "device/external_state/external_state.hpp"
#include "device/fennick2/device_task.hpp"
#include "prelude/result.hpp"

namespace tessaron::device::fennick2::command {

using config_entity::v27::Quorix2InputMethod;
using ControllerAction = config_entity::v27::fennick2::ControllerAction;
using ControllerBindingSet = config_entity::v27::fennick2::ControllerBindingSet;

// The set the dongle's preference selects now (a process named by a service joins
// the watched processes); none when that set does not exist.
std::optional<ControllerBindingSet> current_binding_set(Fennick2DeviceParts& device,
                                                        prelude::RwLocked<ExternalState>& external);
std::optional<ControllerBindingSet> get_current_binding_set(Fennick2DeviceParts& device);
std::optional<ControllerBindingSet> get_binding_set(Fennick2DeviceParts& device, const ControllerBindingSetId& id);

// An input the hand's map lacks is added, enabled, with the action.
void assign_action(Fennick2DeviceParts& device, bool is_left, const ControllerBindingSetId& id,
                   Quorix2InputMethod input, ControllerAction action);
// An input the hand's map lacks is added with its default action.
void switch_input(Fennick2DeviceParts& device, bool is_left, const ControllerBindingSetId& id,
                  Quorix2InputMethod input, bool is_enabled);
// Both hands back to the default bindings; the id stays.
void reset_controller_binding_set(Fennick2DeviceParts& device, const ControllerBindingSetId& id);

// Main stays. A removed set no longer selects anything: a preference for it
// becomes Auto and services assigned to it lose their assignment.
void remove_controller_binding_set(Fennick2DeviceParts& device, const ControllerBindingSetId& id);
// False when a set has that name; else a set with the default bindings is appended,
// unless kMaxBindingSets are there already (the error says so).
prelude::Result<bool> add_controller_binding_set(Fennick2DeviceParts& device, const std::string& name);
// Appends a copy named "<name> (1)", "<name> (2)" ... (Main's copies "Main (n)"),
// the first that is free up to 100, then "<name> <random UUID>"; none when the
// source does not exist; the error when kMaxBindingSets are there already.
prelude::Result<std::optional<ControllerBindingSetId>> duplicate_controller_binding_set(
    Fennick2DeviceParts& device, const ControllerBindingSetId& id);
// False for Main, a taken name or a missing set. The preference and the services
// that named the set follow it to its new name.
bool rename_controller_binding_set(Fennick2DeviceParts& device, const std::string& name,
                                   const ControllerBindingSetId& id);

// The controller evaluation of both hands; not persisted.
void enable_controller(Fennick2DeviceParts& device);
void disable_controller(Fennick2DeviceParts& device);

}  // namespace tessaron::device::fennick2::command
