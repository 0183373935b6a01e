#pragma once
// The documents the page reads besides the commands' answers, so that their
// types enter the same generated module as the commands' own.
#include "ts_bindings/type_description.hpp"

namespace tessaron::ts_bindings {

// Registers the device-state server's document, where the page finds that
// server and the app-state event's payload, with every named type they use.
void describe_page_documents(TypeRegistry& registry);

}  // namespace tessaron::ts_bindings
