/*
 * Looks up binding sets by id and works out which set id a preference selects at the moment. The
 * lookups share one linear search and differ in constness and in whether a miss is logged.
 * Resolution yields an id, not a set, so the caller still has to look it up and handle a miss. It
 * walks the configured services in order and asks the external state about them, taking that
 * state's lock briefly for each question instead of holding it over the walk.
 */
#include "device/shared/components/controller/input/binding_sets.hpp"

#include <algorithm>
#include <string>
#include <variant>

#include "app_log/log.hpp"
#include "device/shared/components/controller/input/overloaded.hpp"
#include "config_entity/v27/log_names.hpp"

namespace tessaron::device::shared::components::controller::input {
namespace {

using config_entity::v27::ExternalService;

// Sets deduces as const or non-const, so one search serves both the read-only and the mutable
// lookup. The pointer refers into the caller's list and lasts no longer than that element.
template <class Sets>
auto* first_with_id(const ControllerBindingSetId& id, Sets& sets) {
  const auto found = std::find_if(sets.begin(), sets.end(), [&](const auto& set) { return set.id == id; });
  return found == sets.end() ? nullptr : &*found;
}

void warn_missing(const ControllerBindingSetId& id) {
  app_log::warn(kInputLogTarget, "Failed to get a binding set: ({})", config_entity::v27::fmt_controller_binding_set_id(id));
}

// A watched process's running flag; a name seen for the first time is added as
// not running and the watcher keeps it current from then on, while it is asked for.
bool is_watched_process_running(prelude::RwLocked<ExternalState>& external, const std::string& name,
                                MonotonicTime now) {
  {
    // This block ends the read guard before write() below asks for the same lock; still holding it
    // there would leave the thread waiting on itself.
    const auto state = external.read();
    // Noted before the lookup, so a name that is not yet in the map counts as asked for too.
    note_process_facts_asked(*state, now);
    const auto found = state->watched_processes.find(name);
    if (found != state->watched_processes.end()) return found->second;
  }
  // Another thread may have added the name between the two locks; try_emplace then leaves that
  // entry and its flag alone.
  external.write()->watched_processes.try_emplace(name, false);
  return false;
}

bool is_service_active(const ExternalService& service, prelude::RwLocked<ExternalState>& external, MonotonicTime now) {
  const auto answer = [&](ExternalStateQuery query) {
    return answer_external_state_query(*external.read(), query, now);
  };
  // There is no catch-all handler, so a new service alternative fails to compile until it is
  // handled here.
  return std::visit(
      Overloaded{[&](const ExternalService::SteamVR&) { return answer(ExternalStateQuery::VrDriverConnected); },
                 [&](const ExternalService::VRChat&) { return answer(ExternalStateQuery::VrChatRunning); },
                 [&](const ExternalService::VRChatOscAvatar&) { return answer(ExternalStateQuery::VrChatOscRecent); },
                 [&](const ExternalService::Process& process) {
                   return is_watched_process_running(external, process.value, now);
                 }},
      service.value);
}

}  // namespace

const ControllerBindingSet* lookup_binding_set(const ControllerBindingSetId& id, const BindingSets& sets) {
  return first_with_id(id, sets);
}

const ControllerBindingSet* find_binding_set(const ControllerBindingSetId& id, const BindingSets& sets) {
  const ControllerBindingSet* set = first_with_id(id, sets);
  if (!set) warn_missing(id);
  return set;
}

ControllerBindingSet* find_binding_set_mut(const ControllerBindingSetId& id, BindingSets& sets) {
  ControllerBindingSet* set = first_with_id(id, sets);
  if (!set) warn_missing(id);
  return set;
}

bool binding_set_exists(std::string_view name, const BindingSets& sets) {
  return std::any_of(sets.begin(), sets.end(), [&](const ControllerBindingSet& set) {
    const auto* named = std::get_if<ControllerBindingSetId::Name>(&set.id.value);
    return named && named->value == name;
  });
}

ControllerBindingSetId resolve_active_binding_set_id(const ControllerBindingSetPreference& preference,
                                                     const ExternalServices& services,
                                                     prelude::RwLocked<ExternalState>& external, MonotonicTime now) {
  // An exact id is returned without checking that such a set exists, and without touching the
  // external state.
  if (const auto* exact = std::get_if<ControllerBindingSetPreference::Exact>(&preference.value)) return exact->value;
  for (const ExternalServiceConfig& entry : services) {
    // The set is tested first, so a service without one is never asked about and its process name
    // is not added to the watched ones. For example, with SteamVR without a set, then an idle
    // process with set A, then a running VRChat with set B, the result is B.
    if (entry.binding_set && is_service_active(entry.service, external, now)) return *entry.binding_set;
  }
  return ControllerBindingSetId{ControllerBindingSetId::Main{}};
}

ControllerBindingSetId resolve_active_binding_set_id(const ControllerBindingSetPreference& preference,
                                                     const ExternalServices& services) {
  return resolve_active_binding_set_id(preference, services, *external_state());
}

}  // namespace tessaron::device::shared::components::controller::input
