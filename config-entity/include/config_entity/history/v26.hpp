#pragma once
// Configuration schema version 26: the second-generation glove section has
// its current shape (hand-pose model choice, `v_1_7`), and sheet dongles gain
// their vibration and calibration switches; sheets have no splay amount yet.
#include "config_entity/history/shapes.hpp"

namespace tessaron::config_entity::v26 {

using namespace history;

using v27::Fennick2Config;
using VerlaneConfig = history::VerlaneConfig<v27::verlane::DongleConfig>;
using AppConfig = history::AppConfig<VerlaneConfig, Fennick2Config>;

}  // namespace tessaron::config_entity::v26
