#pragma once
// Configuration schema version 23: one splay gain per hand, still held in the
// dongle entry.
#include "config_entity/history/v22.hpp"

namespace tessaron::config_entity::v23 {

using namespace history;

struct HandConfig {
  float splay_gain_left = 0.0f;
  float splay_gain_right = 0.0f;
  GloveSize size{};
  bool operator==(const HandConfig&) const = default;
};
TESSARON_RECORD(HandConfig, splay_gain_left, splay_gain_right, size)

namespace fennick2 {
using DongleConfig = history::fennick2::DongleConfig<HandConfig>;
using v22::fennick2::SingleGloveConfig;
}  // namespace fennick2

using Fennick2Config = history::Fennick2Config<fennick2::DongleConfig, fennick2::SingleGloveConfig>;
using VerlaneConfig = history::VerlaneConfig<verlane::DongleConfig>;
using AppConfig = history::AppConfig<VerlaneConfig, Fennick2Config>;

}  // namespace tessaron::config_entity::v23
