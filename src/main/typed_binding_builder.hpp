#pragma once
// The typed binding layer's builder: the command set (the dispatcher's handle and the
// signatures of every command), the typed event registry, and the one type collection
// into which commands and events register their argument, result and payload types.
// Main fills it once at start; the set-up hook owns it and mounts its events. Nothing
// is rendered from it while the program runs.
#include <memory>
#include <vector>

#include "command/core/dispatcher.hpp"
#include "prelude/result.hpp"
#include "shell/event_registry.hpp"
#include "ts_bindings/command_signatures.hpp"

namespace tessaron::main {

class TypedBindingBuilder {
 public:
  // Keeps the command handler and collects the command signatures, once, into the
  // builder's type collection.
  void set_commands(std::shared_ptr<command::Dispatcher> handler);
  // Registers the ten events with their payload types in the same type collection.
  prelude::Result<void> add_events();

  // A second handle of the command set's handler, for the shell's command handler.
  const std::shared_ptr<command::Dispatcher>& command_handler() const { return handler_; }
  const std::vector<ts_bindings::CommandSignature>& signatures() const { return signatures_; }
  const ts_bindings::TypeRegistry& types() const { return types_; }
  const shell::EventRegistry& events() const { return events_; }

 private:
  std::shared_ptr<command::Dispatcher> handler_;
  std::vector<ts_bindings::CommandSignature> signatures_;
  shell::EventRegistry events_;
  ts_bindings::TypeRegistry types_;
};

// The builder filled in start-up order: the command set first, then the events.
prelude::Result<TypedBindingBuilder> make_typed_binding_builder(std::shared_ptr<command::Dispatcher> handler);

}  // namespace tessaron::main
