#pragma once
// Which window may call which facility command ("plugin:<facility>|<command>").
// The program's own commands are not checked here.
#include <string>
#include <string_view>

namespace tessaron::bridge {

bool is_facility_command(std::string_view command);

// True when the window with this label holds a grant for the full command name.
bool is_granted(std::string_view window_label, std::string_view command);

// The page's rejection text for a refused facility command.
std::string refusal_text(std::string_view command);

}  // namespace tessaron::bridge
