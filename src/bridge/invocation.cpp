/*
 * Delivers at most one answer to the sink, through state held by shared pointer, and supplies a
 * failure when the responder ends unanswered.
 */
#include "bridge/invocation.hpp"

#include <fmt/format.h>

namespace tessaron::bridge {

Responder::Responder(std::string command, Sink sink)
    : state_(std::make_shared<State>()) {
  state_->command = std::move(command);
  state_->sink = std::move(sink);
}

Responder::~Responder() {
  if (state_ && !state_->answered.load()) {
    answer(false, boost::json::value(fmt::format("Command {} ended without an answer", state_->command)));
  }
}

void Responder::answer(bool ok, boost::json::value result) {
  // The atomic exchange lets exactly one of several racing threads through.
  if (!state_ || state_->answered.exchange(true)) return;
  state_->sink(ok, std::move(result));
}

}  // namespace tessaron::bridge
