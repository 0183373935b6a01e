/*
 * Keeps one shared state per call, through which every form of answer passes to the sink.
 */
#include "command/core/responder.hpp"

#include <atomic>

#include <boost/json/serialize.hpp>
#include <fmt/format.h>

namespace tessaron::command {

struct Responder::Call {
  std::string command;
  Sink sink;
  std::atomic<bool> answered{false};

  void answer(Answer answer) {
    // The exchange lets just one of several racing threads see false and reach the sink.
    if (!answered.exchange(true) && sink) sink(std::move(answer));
  }
  // Runs when the last copy goes; after an earlier answer the flag makes this one a no-op.
  ~Call() {
    answer(Answer{false, boost::json::serialize(boost::json::value(
                             fmt::format("Command {} ended without an answer", command)))});
  }
};

Responder::Responder(std::string command, Sink sink) : call_(std::make_shared<Call>()) {
  call_->command = std::move(command);
  call_->sink = std::move(sink);
}

void Responder::operator()(Answer answer) const { call_->answer(std::move(answer)); }

void Responder::resolve(const boost::json::value& value) const { (*this)(Answer{true, boost::json::serialize(value)}); }

// Sets the flag without calling the sink, which also silences the destructor.
void Responder::leave_unanswered() const { call_->answered = true; }

void Responder::reject(const boost::json::value& error) const { (*this)(Answer{false, boost::json::serialize(error)}); }

}  // namespace tessaron::command
