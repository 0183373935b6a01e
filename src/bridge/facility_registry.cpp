/*
 * Maps full command names to handlers and runs one after the grant check, turning both failures
 * into rejections.
 */
#include "bridge/facility_registry.hpp"

#include <fmt/format.h>

#include "bridge/grants.hpp"

namespace tessaron::bridge {

// Adding a name again replaces its handler.
void FacilityRegistry::add(std::string command, Handler handler) { handlers_[std::move(command)] = std::move(handler); }

void FacilityRegistry::dispatch(Invocation& call, Responder& responder) const {
  // Checked first, so an ungranted name gets the same refusal whether or not a handler exists.
  if (!is_granted(call.window_label, call.command)) {
    responder.reject(boost::json::value(refusal_text(call.command)));
    return;
  }
  auto it = handlers_.find(call.command);
  if (it == handlers_.end()) {
    responder.reject(boost::json::value(fmt::format("Command {} not found", call.command)));
    return;
  }
  it->second(call, responder);
}

}  // namespace tessaron::bridge
