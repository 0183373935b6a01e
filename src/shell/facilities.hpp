#pragma once
// The shell's facility commands that pages use: window operations of their own
// window, the program's name and version, start at log-on, and opening links.
#include "bridge/facility_registry.hpp"
#include "platform/autostart.hpp"
#include "platform/window_service.hpp"

namespace tessaron::shell {

// windows may be null (no display): window commands then fail with a message.
void register_facilities(bridge::FacilityRegistry& registry, platform::WindowService* windows,
                         const platform::Autostart& autostart);

}  // namespace tessaron::shell
