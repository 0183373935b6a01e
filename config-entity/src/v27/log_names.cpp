#include "config_entity/v27/log_names.hpp"

#include <variant>

#include "config_entity/json_text.hpp"

namespace tessaron::config_entity::v27 {
namespace {

template <class E>
std::string debug_text(const E& value) {
  return std::visit(
      [&](const auto& alternative) {
        std::string text(variant_name(value));
        if constexpr (PayloadVariant<std::remove_cvref_t<decltype(alternative)>>) {
          text += "(" + quoted_for_error(alternative.value) + ")";
        }
        return text;
      },
      value.value);
}

}  // namespace

std::string fmt_controller_binding_set_id(const ControllerBindingSetId& id) { return debug_text(id); }

std::string debug_fmt_external_service(const ExternalService& service) { return debug_text(service); }

}  // namespace tessaron::config_entity::v27
