#pragma once
// Settings of the first-generation gloves: their dongles and gloves.
#include "config_entity/vocabulary.hpp"

namespace tessaron::config_entity::v27 {

struct FennickConfig {
  bool operator==(const FennickConfig&) const = default;
};
TESSARON_RECORD(FennickConfig)

}  // namespace tessaron::config_entity::v27
