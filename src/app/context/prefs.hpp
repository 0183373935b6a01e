#pragma once
// The user's interface preferences: the configuration schema's own enumerations,
// whose description also names them; System follows the desktop's setting.
#include "config_entity/v27/app_config.hpp"

namespace tessaron::app::context {

using config_entity::v27::ColorThemePrefs;
using config_entity::v27::LangPrefs;

}  // namespace tessaron::app::context
