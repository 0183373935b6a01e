#pragma once
// How enumeration values appear in log lines: the variant name, and for a variant with a text
// its name and the text quoted in parentheses, as in Name("Work").
#include <string>
#include <string_view>

#include "config_entity/v27/fennick2_config.hpp"
#include "config_entity/v27/shared_enums.hpp"
#include "config_entity/vocabulary.hpp"

namespace tessaron::config_entity::v27 {

inline std::string_view fmt_fennick_controller_action(fennick::ControllerAction action) {
  return variant_name(action);
}
inline std::string_view fmt_fennick2_controller_action(fennick2::ControllerAction action) {
  return variant_name(action);
}
inline std::string_view fmt_quorix2_input_method(Quorix2InputMethod input) { return variant_name(input); }
inline std::string_view debug_fmt_device_color(DeviceColor color) { return variant_name(color); }
inline std::string_view debug_fmt_glove_size(GloveSize size) { return variant_name(size); }

std::string fmt_controller_binding_set_id(const ControllerBindingSetId& id);
std::string debug_fmt_external_service(const ExternalService& service);

}  // namespace tessaron::config_entity::v27
