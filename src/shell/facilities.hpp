#pragma once
// The shell's facility commands that pages use: window operations of their own
// window, the program's name and version, start at log-on, and opening links.
#include "bridge/facility_registry.hpp"
#include "platform/autostart.hpp"
#include "platform/window_service.hpp"
#include "shell/page_show_hold.hpp"

namespace tessaron::shell {

// windows may be null (no display): window commands then fail with a message. While
// show_hold holds, a page's request to show its window answers success and does nothing.
void register_facilities(bridge::FacilityRegistry& registry, platform::WindowService* windows,
                         const platform::Autostart& autostart, const PageShowHold& show_hold);

}  // namespace tessaron::shell
