/*
 * Edits the device's own copy of the external-service list. Every command passes a callback to
 * change_services, which runs it under the context lock and queues the shared section for saving,
 * so a callback need only edit the list. Adding and removing match process names with case
 * ignored, while reordering and assigning look for an equal service.
 */
#include "device/fennick2/command/external_services.hpp"

#include <algorithm>

#include "config_entity/v27/setting_bounds.hpp"
#include "device/fennick2/command/persist.hpp"
#include "prelude/utf8.hpp"

namespace tessaron::device::fennick2::command {
namespace {

using config_entity::v27::ExternalServiceConfig;
using Services = config_entity::List<ExternalServiceConfig>;

// An entry for the process, whatever the letter case of either name.
auto names_process(const std::string& process) {
  // The name is lowered once and kept by value, so the predicate stays valid after the argument is
  // gone; "Game.exe" matches "GAME.EXE". An entry of another kind gives a null pointer and never
  // matches.
  return [lowered = prelude::ascii_lower_case(process)](const ExternalServiceConfig& entry) {
    const auto* named = std::get_if<ExternalService::Process>(&entry.service.value);
    return named && prelude::ascii_lower_case(named->value) == lowered;
  };
}

Services::iterator find_service(Services& services, const ExternalService& service) {
  return std::find_if(services.begin(), services.end(),
                      [&](const ExternalServiceConfig& entry) { return entry.service == service; });
}

template <class Change>
auto change_services(Fennick2DeviceParts& device, Change&& change) {
  return change_shared(device, [&](Fennick2Context& context) {
    return change(context.state.config.shared.external_services);
  });
}

}  // namespace

prelude::Result<bool> add_external_service(Fennick2DeviceParts& device, const std::string& process) {
  return change_services(device, [&](Services& services) -> prelude::Result<bool> {
    if (std::any_of(services.begin(), services.end(), names_process(process))) return false;
    // The limit counts entries of every kind, and it is tested after the duplicate check, so
    // adding a known name to a full list answers false rather than an error.
    if (services.size() >= config_entity::v27::kMaxExternalServices) {
      return prelude::make_error("there are {} external services already, the most a glove can keep",
                                 config_entity::v27::kMaxExternalServices);
    }
    services.push_back({.service = {ExternalService::Process{process}}, .binding_set = std::nullopt});
    return true;
  });
}

void remove_external_service(Fennick2DeviceParts& device, const std::string& process) {
  change_services(device, [&](Services& services) { std::erase_if(services, names_process(process)); });
}

void reorder_external_service(Fennick2DeviceParts& device, const ExternalService& service, bool up) {
  change_services(device, [&](Services& services) {
    const auto found = find_service(services, service);
    if (found == services.end()) return;
    // The bounds tests keep both swaps inside the list: with A, B, C, moving B up gives B, A, C,
    // and moving A up changes nothing.
    if (up && found != services.begin()) std::iter_swap(found, found - 1);
    if (!up && found + 1 != services.end()) std::iter_swap(found, found + 1);
  });
}

void assign_controller_binding_set_to_external_service(Fennick2DeviceParts& device, const ExternalService& service,
                                                       const ControllerBindingSetId& id) {
  change_services(device, [&](Services& services) {
    const auto found = find_service(services, service);
    if (found != services.end()) found->binding_set = id;
  });
}

}  // namespace tessaron::device::fennick2::command
