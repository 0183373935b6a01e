#pragma once
// Configuration schema version 18: a sheet's controller gains the thumb
// sensor's trackpad switch and press threshold, taking the shape it has kept
// since; everything else is version 17.
#include "config_entity/history/v17.hpp"

namespace tessaron::config_entity::v18 {

using namespace history;

using v17::DongleConfig;
using v17::FennickConfig;
using v17::Fennick2Config;
using v19::VerlaneConfig;

namespace fennick = v17::fennick;
namespace fennick2 = v17::fennick2;

using AppConfig = early_root::AppConfig<FennickConfig, VerlaneConfig, Fennick2Config>;

}  // namespace tessaron::config_entity::v18
