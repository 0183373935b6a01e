#pragma once
// The command boundary describes its types in the configuration schema's
// description model, so both kinds of type enter one registry.
#include "config_entity/type_model.hpp"

namespace tessaron::ts_bindings {

using config_entity::FieldDescription;
using config_entity::identity_value;
using config_entity::NamedType;
using config_entity::PrimitiveKind;
using config_entity::TypeDescription;
using config_entity::TypeIdentity;
using config_entity::TypeRegistry;
using config_entity::VariantDescription;

}  // namespace tessaron::ts_bindings
