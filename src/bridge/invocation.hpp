#pragma once
// One call of a named command from a page, and the one answer it gets.
#include <functional>
#include <string>

#include <boost/json/value.hpp>

#include "command/core/responder.hpp"

namespace tessaron::bridge {

struct Invocation {
  std::string window_label;  // the window whose key the page presented
  std::string command;       // "config_set_vmc_port", "plugin:window|minimize"
  boost::json::value args;   // the page's camelCase arguments (an object, or null)
};

// The command layer's responder answers bridge calls too: one answer type from the
// command's body to the reply.
using command::Answer;
using command::Responder;

// The program's command handler: answers whether it knows the command; when it does,
// it has taken the responder and answers through it (now or later, from any thread).
using InvokeHandler = std::function<bool(Invocation&, Responder&)>;

}  // namespace tessaron::bridge
