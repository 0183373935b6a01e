#pragma once
// Settings of the sheet sensors: their dongles and sheets.
#include "config_entity/vocabulary.hpp"

namespace tessaron::config_entity::v27 {

struct VerlaneConfig {
  bool operator==(const VerlaneConfig&) const = default;
};
TESSARON_RECORD(VerlaneConfig)

}  // namespace tessaron::config_entity::v27
