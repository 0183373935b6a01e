#pragma once
// Configuration schema version 25: the finger-sensor offsets gain the thumb's
// CMC offset.
#include "config_entity/history/fennick2_shapes.hpp"

namespace tessaron::config_entity::v25 {

using namespace history;

using v27::FingerSensorOffset;
using v27::FingerSensorOffsets;
using HandConfig = history::HandConfig<FingerSensorOffsets>;

namespace fennick2 {
using v27::fennick2::DongleConfig;
using SingleGloveConfig = history::fennick2::SingleGloveConfig<HandConfig>;
}  // namespace fennick2

using Fennick2Config = history::Fennick2Config<fennick2::DongleConfig, fennick2::SingleGloveConfig>;
using VerlaneConfig = history::VerlaneConfig<verlane::DongleConfig>;
using AppConfig = history::AppConfig<VerlaneConfig, Fennick2Config>;

}  // namespace tessaron::config_entity::v25
