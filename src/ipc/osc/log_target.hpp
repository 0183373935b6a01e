#pragma once
// The log target of the OSC and OSCQuery lines.
#include <string_view>

namespace tessaron::ipc::osc {

inline constexpr std::string_view kLogTarget = "tessaron::ipc::osc";

}  // namespace tessaron::ipc::osc
