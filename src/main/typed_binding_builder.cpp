/*
 * Fills the binding builder with commands, then events, both writing into the same type
 * collection. A failed event registration returns its error and discards the half-filled builder,
 * so callers get a complete one or none.
 */
#include "main/typed_binding_builder.hpp"

#include "event/app_events.hpp"

namespace tessaron::main {

void TypedBindingBuilder::set_commands(std::shared_ptr<command::Dispatcher> handler) {
  handler_ = std::move(handler);
  signatures_ = ts_bindings::collect_command_signatures(types_);
}

prelude::Result<void> TypedBindingBuilder::add_events() { return event::register_app_events(events_, types_); }

prelude::Result<TypedBindingBuilder> make_typed_binding_builder(std::shared_ptr<command::Dispatcher> handler) {
  TypedBindingBuilder builder;
  builder.set_commands(std::move(handler));
  if (auto added = builder.add_events(); !added.ok()) return added.error();
  return builder;
}

}  // namespace tessaron::main
