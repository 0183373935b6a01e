#pragma once
// Settings of the second-generation gloves: their dongles, gloves, binding sets and external services.
#include "config_entity/vocabulary.hpp"

namespace tessaron::config_entity::v27 {

struct Fennick2Config {
  bool operator==(const Fennick2Config&) const = default;
};
TESSARON_RECORD(Fennick2Config)

}  // namespace tessaron::config_entity::v27
