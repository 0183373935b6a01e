/*
 * Renders binding set ids and external services as text, both through the same debug_form helper.
 */
#include "config_entity/v27/log_names.hpp"

#include "config_entity/debug_form.hpp"

namespace tessaron::config_entity::v27 {

std::string fmt_controller_binding_set_id(const ControllerBindingSetId& id) { return prelude::debug_form(id); }

std::string debug_fmt_external_service(const ExternalService& service) { return prelude::debug_form(service); }

}  // namespace tessaron::config_entity::v27
