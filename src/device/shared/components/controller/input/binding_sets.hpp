#pragma once
// Finding binding sets by id and resolving which set a dongle's preference
// selects now. Runs under the lock of the device context that owns the sets.
#include <string_view>

#include "config_entity/v27/fennick2_bindings.hpp"
#include "device/external_state/external_state.hpp"
#include "device/shared/components/monotonic.hpp"
#include "prelude/locked.hpp"

namespace tessaron::device::shared::components::controller::input {

using config_entity::v27::ControllerBindingSetId;
using config_entity::v27::ControllerBindingSetPreference;
using config_entity::v27::ExternalServiceConfig;
using ControllerBindingSet = config_entity::v27::fennick2::ControllerBindingSet;
using BindingSets = config_entity::List<ControllerBindingSet>;
using ExternalServices = config_entity::List<ExternalServiceConfig>;

inline constexpr std::string_view kInputLogTarget = "tessaron::device::shared::components::controller::input";

// The first set with this id, or null; a miss logs "Failed to get a binding set: (<id>)".
const ControllerBindingSet* find_binding_set(const ControllerBindingSetId& id, const BindingSets& sets);
ControllerBindingSet* find_binding_set_mut(const ControllerBindingSetId& id, BindingSets& sets);

// The first set with this id, or null, without a log line.
const ControllerBindingSet* lookup_binding_set(const ControllerBindingSetId& id, const BindingSets& sets);

// Some set has the id Name(name); a set named "Main" is not the Main set.
bool binding_set_exists(std::string_view name, const BindingSets& sets);

// Exact(id) gives id; Auto gives the set of the first service with a set that is
// active now (SteamVR: the VR driver link is connected; VRChat: its process runs;
// VRChatOscAvatar: avatar OSC within the last second; Process: that process
// runs, the name joining the watched processes when it is new), else Main.
ControllerBindingSetId resolve_active_binding_set_id(const ControllerBindingSetPreference& preference,
                                                     const ExternalServices& services,
                                                     prelude::RwLocked<ExternalState>& external,
                                                     MonotonicTime now = MonotonicClock::now());

// The same against the process-wide external state.
ControllerBindingSetId resolve_active_binding_set_id(const ControllerBindingSetPreference& preference,
                                                     const ExternalServices& services);

}  // namespace tessaron::device::shared::components::controller::input
