#pragma once
// Configuration schema version 24: the hand settings move from the dongle
// entry into each glove entry and gain per-finger sensor offsets.
#include "config_entity/history/fennick2_shapes.hpp"

namespace tessaron::config_entity::v24 {

using namespace history;

using v27::FingerSensorOffset;

struct FingerSensorOffsets {
  FingerSensorOffset thumb;
  FingerSensorOffset index;
  FingerSensorOffset middle;
  FingerSensorOffset ring;
  FingerSensorOffset little;
  bool operator==(const FingerSensorOffsets&) const = default;
};
TESSARON_RECORD(FingerSensorOffsets, thumb, index, middle, ring, little)

using Schema = HandInGloveSchema<FingerSensorOffsets>;
using AppConfig = Schema::AppConfig;

}  // namespace tessaron::config_entity::v24
