#pragma once
// The log target of the configuration file's lines.
#include <string_view>

namespace tessaron::app::config {

inline constexpr std::string_view kLogTarget = "tessaron::app::config";

}  // namespace tessaron::app::config
