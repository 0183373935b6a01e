#pragma once
// SteamVR's paths file "openvrpaths.vrpath": only its first runtime folder is used.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "prelude/result.hpp"

namespace tessaron::openvr_driver {

struct OpenVRPaths {
  std::optional<std::vector<std::string>> config;
  std::optional<std::vector<std::string>> external_drivers;
  std::string jsonid;
  std::optional<std::vector<std::string>> log;
  std::optional<std::vector<std::string>> runtime;
  std::int32_t version = 0;
  bool operator==(const OpenVRPaths&) const = default;
};

// One JSON object (keys in any order, unknown keys skipped, a repeated key an
// error) or an array of the six values in declared order.
prelude::Result<OpenVRPaths> parse_openvr_paths(std::string_view text);

}  // namespace tessaron::openvr_driver
