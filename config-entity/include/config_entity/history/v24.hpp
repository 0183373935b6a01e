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

using HandConfig = history::HandConfig<FingerSensorOffsets>;

namespace fennick2 {
using v27::fennick2::DongleConfig;
using SingleGloveConfig = history::fennick2::SingleGloveConfig<HandConfig>;
}  // namespace fennick2

using Fennick2Config = history::Fennick2Config<fennick2::DongleConfig, fennick2::SingleGloveConfig>;
using VerlaneConfig = history::VerlaneConfig<verlane::DongleConfig>;
using AppConfig = history::AppConfig<VerlaneConfig, Fennick2Config>;

}  // namespace tessaron::config_entity::v24
