#include "device/fennick2/command/binding_sets.hpp"

#include <algorithm>
#include <string_view>

#include <fmt/format.h>

#include "config_entity/v27/setting_bounds.hpp"
#include "device/fennick2/command/persist.hpp"
#include "prelude/uuid/uuid.hpp"

namespace tessaron::device::fennick2::command {
namespace {

namespace input = shared::components::controller::input;
using config_entity::v27::ControllerBindingSetPreference;
using config_entity::v27::cut_text;
using config_entity::v27::default_binding_map;
using config_entity::v27::kMaxBindingSets;
using config_entity::v27::kMaxSettingTextSize;
using BindingMap = decltype(ControllerBindingSet::bindings_left);

constexpr int kNumberedCopies = 100;

BindingMap& hand_map(ControllerBindingSet& set, bool is_left) { return is_left ? set.bindings_left : set.bindings_right; }

// Runs the edit on the hand's binding of one input of the set, when the set exists.
template <class Edit>
void change_binding(Fennick2DeviceParts& device, bool is_left, const ControllerBindingSetId& id,
                    Quorix2InputMethod input, Edit&& edit) {
  change_shared(device, [&](Fennick2Context& context) {
    ControllerBindingSet* set = input::find_binding_set_mut(id, context.state.config.shared.binding_sets);
    if (set) edit(hand_map(*set, is_left), input);
  });
}

ControllerBindingSetId named(std::string name) { return {ControllerBindingSetId::Name{std::move(name)}}; }

// The first of "<base> (1)" .. "<base> (100)" that no set has, else "<base> <uuid>"; a
// long base is cut so that the name stays within the bound of a setting's text.
std::string free_copy_name(const std::string& base, const input::BindingSets& sets) {
  constexpr std::size_t kLongestNumber = std::string_view(" (100)").size();
  const std::string numbered_base = cut_text(base, kMaxSettingTextSize - kLongestNumber);
  for (int i = 1; i <= kNumberedCopies; ++i) {
    std::string candidate = fmt::format("{} ({})", numbered_base, i);
    if (!input::binding_set_exists(candidate, sets)) return candidate;
  }
  const std::string uuid = prelude::new_random_uuid();
  return cut_text(base, kMaxSettingTextSize - 1 - uuid.size()) + " " + uuid;
}

prelude::Result<void> check_room(const input::BindingSets& sets) {
  if (sets.size() < kMaxBindingSets) return {};
  return prelude::make_error("there are {} binding sets already, the most a glove can keep", kMaxBindingSets);
}

// Points every reference to `from` at `to` (none: clears it), once no set has `from`
// any more: the dongle's preference (none turns it to Auto) and the services.
void follow_set(Fennick2Context& context, const ControllerBindingSetId& from,
                const std::optional<ControllerBindingSetId>& to) {
  auto& shared = context.state.config.shared;
  if (input::lookup_binding_set(from, shared.binding_sets)) return;
  auto& preference = context.state.config.dongle.binding_set_preference;
  if (const auto* exact = std::get_if<ControllerBindingSetPreference::Exact>(&preference.value);
      exact && exact->value == from) {
    preference = to ? ControllerBindingSetPreference{ControllerBindingSetPreference::Exact{*to}}
                    : ControllerBindingSetPreference{ControllerBindingSetPreference::Auto{}};
  }
  for (auto& service : shared.external_services) {
    if (service.binding_set == from) service.binding_set = to;
  }
}

bool is_main(const ControllerBindingSetId& id) {
  return std::holds_alternative<ControllerBindingSetId::Main>(id.value);
}

void set_controller_enabled(Fennick2DeviceParts& device, bool is_enabled) {
  change_context(device, [&](Fennick2Context& context) {
    for (bool is_left : {true, false}) context.runtime(is_left).controller.is_controller_enabled = is_enabled;
  });
}

}  // namespace

std::optional<ControllerBindingSet> current_binding_set(Fennick2DeviceParts& device,
                                                        prelude::RwLocked<ExternalState>& external) {
  return change_context(device, [&](Fennick2Context& context) -> std::optional<ControllerBindingSet> {
    const auto& shared = context.state.config.shared;
    const ControllerBindingSetId id = input::resolve_active_binding_set_id(
        context.state.config.dongle.binding_set_preference, shared.external_services, external);
    const ControllerBindingSet* set = input::find_binding_set(id, shared.binding_sets);
    if (!set) return std::nullopt;
    return *set;
  });
}

std::optional<ControllerBindingSet> get_current_binding_set(Fennick2DeviceParts& device) {
  return current_binding_set(device, *external_state());
}

std::optional<ControllerBindingSet> get_binding_set(Fennick2DeviceParts& device, const ControllerBindingSetId& id) {
  return change_context(device, [&](Fennick2Context& context) -> std::optional<ControllerBindingSet> {
    const ControllerBindingSet* set = input::find_binding_set(id, context.state.config.shared.binding_sets);
    if (!set) return std::nullopt;
    return *set;
  });
}

void assign_action(Fennick2DeviceParts& device, bool is_left, const ControllerBindingSetId& id,
                   Quorix2InputMethod input, ControllerAction action) {
  change_binding(device, is_left, id, input, [&](BindingMap& map, Quorix2InputMethod method) {
    auto [entry, added] = map.try_emplace(method, config_entity::v27::InputBinding<ControllerAction>{true, action});
    if (!added) entry->second.action = action;
  });
}

void switch_input(Fennick2DeviceParts& device, bool is_left, const ControllerBindingSetId& id,
                  Quorix2InputMethod input, bool is_enabled) {
  change_binding(device, is_left, id, input, [&](BindingMap& map, Quorix2InputMethod method) {
    auto entry = map.find(method);
    if (entry != map.end()) {
      entry->second.is_enabled = is_enabled;
      return;
    }
    auto binding = default_binding_map().at(method);
    binding.is_enabled = is_enabled;
    map.emplace(method, binding);
  });
}

void reset_controller_binding_set(Fennick2DeviceParts& device, const ControllerBindingSetId& id) {
  change_shared(device, [&](Fennick2Context& context) {
    ControllerBindingSet* set = input::find_binding_set_mut(id, context.state.config.shared.binding_sets);
    if (!set) return;
    set->bindings_left = default_binding_map();
    set->bindings_right = default_binding_map();
  });
}

void remove_controller_binding_set(Fennick2DeviceParts& device, const ControllerBindingSetId& id) {
  change_shared(device, [&](Fennick2Context& context) {
    if (is_main(id)) return;
    auto& sets = context.state.config.shared.binding_sets;
    std::erase_if(sets, [&](const ControllerBindingSet& set) { return set.id == id; });
    follow_set(context, id, std::nullopt);
  });
}

prelude::Result<bool> add_controller_binding_set(Fennick2DeviceParts& device, const std::string& name) {
  return change_shared(device, [&](Fennick2Context& context) -> prelude::Result<bool> {
    auto& sets = context.state.config.shared.binding_sets;
    if (input::binding_set_exists(name, sets)) return false;
    if (auto room = check_room(sets); !room) return room.error();
    sets.push_back({.id = named(name), .bindings_left = default_binding_map(), .bindings_right = default_binding_map()});
    return true;
  });
}

prelude::Result<std::optional<ControllerBindingSetId>> duplicate_controller_binding_set(
    Fennick2DeviceParts& device, const ControllerBindingSetId& id) {
  return change_shared(device, [&](Fennick2Context& context) -> prelude::Result<std::optional<ControllerBindingSetId>> {
    auto& sets = context.state.config.shared.binding_sets;
    const ControllerBindingSet* source = input::find_binding_set(id, sets);
    if (!source) return std::optional<ControllerBindingSetId>{};
    if (auto room = check_room(sets); !room) return room.error();
    const auto* name = std::get_if<ControllerBindingSetId::Name>(&id.value);
    ControllerBindingSet copy = *source;
    copy.id = named(free_copy_name(name ? name->value : "Main", sets));
    sets.push_back(std::move(copy));  // `source` is not used past this point
    return std::optional<ControllerBindingSetId>(sets.back().id);
  });
}

bool rename_controller_binding_set(Fennick2DeviceParts& device, const std::string& name,
                                   const ControllerBindingSetId& id) {
  return change_shared(device, [&](Fennick2Context& context) {
    auto& sets = context.state.config.shared.binding_sets;
    if (is_main(id) || input::binding_set_exists(name, sets)) return false;
    ControllerBindingSet* set = input::find_binding_set_mut(id, sets);
    if (!set) return false;
    set->id = named(name);
    follow_set(context, id, set->id);
    return true;
  });
}

void enable_controller(Fennick2DeviceParts& device) { set_controller_enabled(device, true); }

void disable_controller(Fennick2DeviceParts& device) { set_controller_enabled(device, false); }

}  // namespace tessaron::device::fennick2::command
