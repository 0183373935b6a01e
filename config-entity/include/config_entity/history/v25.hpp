#pragma once
// Configuration schema version 25: the finger-sensor offsets gain the thumb's
// CMC offset.
#include "config_entity/history/fennick2_shapes.hpp"

namespace tessaron::config_entity::v25 {

using namespace history;

using Schema = HandInGloveSchema<v27::FingerSensorOffsets>;
using AppConfig = Schema::AppConfig;

}  // namespace tessaron::config_entity::v25
