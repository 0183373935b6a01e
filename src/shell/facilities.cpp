/*
 * Registers the window, app, autostart and shell commands that a page can call, each as a handler
 * that answers through its responder. Most handlers pass a platform result to answer, which turns
 * it into a resolve or a reject. Without a window system the window commands are still registered.
 */
#include "shell/facilities.hpp"

#include <array>
#include <string>
#include <utility>

#include "app_log/log.hpp"
#include "platform/opener.hpp"
#include "shell/generated_context.hpp"

namespace tessaron::shell {
namespace {

using platform::WindowOp;
namespace json = boost::json;

// A page acts on its own window: the one whose key it holds.
constexpr std::array<std::pair<std::string_view, WindowOp>, 6> kWindowCommands{{
    {"show", WindowOp::Show},
    {"close", WindowOp::Close},
    {"minimize", WindowOp::Minimize},
    {"toggle_maximize", WindowOp::ToggleMaximize},
    {"internal_toggle_maximize", WindowOp::ToggleMaximize},
    {"start_dragging", WindowOp::StartDragging},
}};

// A void result resolves to null. The choice is made at compile time, since a void result has no
// value to convert to JSON.
template <class T>
void answer(bridge::Responder& responder, const prelude::Result<T>& result) {
  if (!result.ok()) {
    responder.reject(json::value(result.error().message));
  } else if constexpr (std::is_void_v<T>) {
    responder.resolve(nullptr);
  } else {
    responder.resolve(json::value(result.value()));
  }
}

prelude::Error no_display() { return prelude::Error{"no window system: the program runs without windows"}; }

}  // namespace

// The handlers keep references to autostart and show_hold and a copy of the windows pointer, so
// these objects must outlive the registry's use of them.
void register_facilities(bridge::FacilityRegistry& registry, platform::WindowService* windows,
                         const platform::Autostart& autostart, const PageShowHold& show_hold) {
  for (const auto& [name, op] : kWindowCommands) {
    registry.add("plugin:window|" + std::string(name),
                 [windows, op, &show_hold](bridge::Invocation& call, bridge::Responder& r) {
      // The hold is asked at each call, not at registration, so a show request goes through once
      // it no longer holds. A held request resolves like a successful one, and the page sees no
      // error.
      if (windows != nullptr && op == WindowOp::Show && show_hold.holds()) {
        app_log::info("tessaron::shell", "Started hidden: the page's request to show window {} is held back",
                      call.window_label);
        r.resolve(nullptr);
        return;
      }
      answer(r, windows ? windows->apply(call.window_label, op) : prelude::Result<void>(no_display()));
    });
  }
  registry.add("plugin:window|is_maximized", [windows](bridge::Invocation& call, bridge::Responder& r) {
    answer(r, windows ? windows->is_maximized(call.window_label) : prelude::Result<bool>(no_display()));
  });
  registry.add("plugin:app|name", [](bridge::Invocation&, bridge::Responder& r) { r.resolve(json::value(kProductName)); });
  registry.add("plugin:app|version", [](bridge::Invocation&, bridge::Responder& r) { r.resolve(json::value(kVersion)); });
  registry.add("plugin:autostart|enable", [&autostart](bridge::Invocation&, bridge::Responder& r) { answer(r, autostart.enable()); });
  registry.add("plugin:autostart|disable", [&autostart](bridge::Invocation&, bridge::Responder& r) { answer(r, autostart.disable()); });
  registry.add("plugin:autostart|is_enabled", [&autostart](bridge::Invocation&, bridge::Responder& r) { answer(r, autostart.is_enabled()); });
  registry.add("plugin:shell|open", [](bridge::Invocation& call, bridge::Responder& r) {
    const json::object* args = call.args.if_object();
    const json::value* path = args ? args->if_contains("path") : nullptr;
    // Arguments that are not an object end up here as well, with path null, and are rejected like
    // a missing or non-text path.
    if (path == nullptr || !path->is_string()) {
      r.reject(json::value("invalid args `path` for command `open`"));
      return;
    }
    answer(r, platform::open_link(std::string(path->as_string())));
  });
}

}  // namespace tessaron::shell
