#pragma once
// Enumerations that the device families' settings share: actions, input
// methods, binding-set identifiers and external services.
#include "config_entity/vocabulary.hpp"

namespace tessaron::config_entity::v27 {}  // namespace tessaron::config_entity::v27
