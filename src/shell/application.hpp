#pragma once
// The application handle: what the program's start-up code reaches through the shell.
#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/event_hub.hpp"
#include "platform/window_service.hpp"
#include "prelude/result.hpp"
#include "shell/event_registry.hpp"
#include "shell/generated_context.hpp"
#include "shell/lifecycle.hpp"
#include "shell/page_show_hold.hpp"

namespace tessaron::shell {

class Application {
 public:
  Application(const GeneratedContext& context, bridge::EventHub& events, Lifecycle& lifecycle,
              platform::WindowService* windows, std::vector<std::string> argv)
      : context_(context), events_(events), lifecycle_(lifecycle), windows_(windows), argv_(std::move(argv)) {}

  const GeneratedContext& context() const { return context_; }
  Lifecycle& lifecycle() const { return lifecycle_; }
  // Null when there is no display.
  platform::WindowService* windows() const { return windows_; }
  const std::vector<std::string>& argv() const { return argv_; }
  // Whether the page may show its own window yet; shared by the page's show command and
  // the user's ways of asking for the window.
  PageShowHold& page_show_hold() const { return page_show_hold_; }

  // Makes the registered events sendable; the registry must outlive the application.
  void mount_events(const EventRegistry& registry) { registry_.store(&registry); }

  // Whether a shown page listens to the events (a hidden one gets them when shown).
  bool has_event_subscribers() const { return events_.has_subscribers(); }
  prelude::ChangeSignal& event_subscribers_changed() const { return events_.subscribers_changed(); }

  // Sends an event with its JSON payload to every page.
  prelude::Result<void> send_event(std::string_view name, std::string_view payload_json) const {
    const EventRegistry* registry = registry_.load();
    if (registry == nullptr || !registry->contains(name)) return prelude::make_error("event {} is not registered", name);
    events_.emit_json(name, payload_json);
    return {};
  }

 private:
  const GeneratedContext& context_;
  bridge::EventHub& events_;
  Lifecycle& lifecycle_;
  platform::WindowService* windows_;
  std::vector<std::string> argv_;
  std::atomic<const EventRegistry*> registry_{nullptr};
  mutable PageShowHold page_show_hold_;
};

}  // namespace tessaron::shell
