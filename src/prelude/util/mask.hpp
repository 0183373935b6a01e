#pragma once
// Masking of account names in a path before it is logged.
#include <string>
#include <string_view>

namespace tessaron::prelude::util {

// Replaces the account name after "Users/", "Users\" and "Users\\" (Windows-style paths,
// kept for paths that come from such systems) and after "home/" (Linux home folders) by
// "*". When any masked name holds a character outside ASCII, every replacement is
// followed by "(NA)". The patterns are case-sensitive and not anchored.
std::string mask_user_names(std::string_view text);

}  // namespace tessaron::prelude::util
