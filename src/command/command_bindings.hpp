#pragma once
// Every command body this program binds so far; the dispatcher is built from it.
#include <vector>

#include "command/core/binding.hpp"

namespace tessaron::command {

std::vector<Binding> bound_commands();

}  // namespace tessaron::command
