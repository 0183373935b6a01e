#pragma once
// One call of a named command from a page, and the one answer it gets.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <boost/json/value.hpp>

namespace tessaron::bridge {

struct Invocation {
  std::string window_label;  // the window whose key the page presented
  std::string command;       // "config_set_vmc_port", "plugin:window|minimize"
  boost::json::value args;   // the page's camelCase arguments (an object, or null)
};

// Answers an invocation exactly once: the first resolve or reject wins, later ones
// are ignored, and a responder dropped without an answer rejects with a message, so
// a page never waits forever. Move-only; may be answered from any thread.
class Responder {
 public:
  using Sink = std::function<void(bool ok, boost::json::value result)>;

  Responder(std::string command, Sink sink);
  Responder(Responder&&) noexcept = default;
  Responder& operator=(Responder&&) noexcept = default;
  Responder(const Responder&) = delete;
  Responder& operator=(const Responder&) = delete;
  ~Responder();

  void resolve(boost::json::value value) { answer(true, std::move(value)); }
  // error: the command's message text, or null.
  void reject(boost::json::value error) { answer(false, std::move(error)); }

 private:
  struct State {
    std::string command;
    Sink sink;
    std::atomic<bool> answered{false};
  };
  void answer(bool ok, boost::json::value result);
  std::shared_ptr<State> state_;
};

// The program's command handler: answers whether it knows the command; when it does,
// it has taken the responder and answers through it (now or later, from any thread).
using InvokeHandler = std::function<bool(Invocation&, Responder&)>;

}  // namespace tessaron::bridge
