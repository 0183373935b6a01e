/*
 * Reads one controller binding set from JSON that may not fully fit, keeping what can be read. The
 * whole value is tried first, and only when that fails is the object taken apart into its id and
 * two hand maps. A missing or unreadable id, or a hand that is not an object, gives up the set,
 * while a bad entry inside a hand costs only that entry.
 */
#include "config_entity/lenient/binding_set_element.hpp"

#include "config_entity/lenient/merge.hpp"

namespace tessaron::config_entity::v27 {
namespace {

using HandBindings = BindingMap<Quorix2InputMethod, fennick2::ControllerAction>;
using Binding = HandBindings::mapped_type;

std::optional<HandBindings> lenient_hand_bindings(const boost::json::value* value) {
  if (value == nullptr || !value->is_object()) return std::nullopt;
  if (auto whole = lenient::read_whole<HandBindings>(*value)) return whole;
  // With no readable entry this stays an empty map, which still counts as a hand; nullopt is kept
  // for a missing or non-object value.
  HandBindings out;
  for (const auto& member : value->get_object()) {
    auto input = lenient::read_whole<Quorix2InputMethod>(boost::json::value(member.key()));
    auto binding = lenient::read_whole<Binding>(member.value());
    if (input && binding) out.insert_or_assign(*input, std::move(*binding));
  }
  return out;
}

}  // namespace

std::optional<fennick2::ControllerBindingSet> lenient_list_element(
    const boost::json::value& value, std::type_identity<fennick2::ControllerBindingSet>) {
  if (auto whole = lenient::read_whole<fennick2::ControllerBindingSet>(value)) return whole;
  if (!value.is_object()) return std::nullopt;
  const auto& object = value.get_object();
  const auto* id_value = object.if_contains("id");
  if (id_value == nullptr) return std::nullopt;
  auto id = lenient::read_whole<ControllerBindingSetId>(*id_value);
  if (!id) return std::nullopt;
  auto left = lenient_hand_bindings(object.if_contains("bindings_left"));
  if (!left) return std::nullopt;
  auto right = lenient_hand_bindings(object.if_contains("bindings_right"));
  if (!right) return std::nullopt;
  return fennick2::ControllerBindingSet{std::move(*id), std::move(*left), std::move(*right)};
}

}  // namespace tessaron::config_entity::v27
