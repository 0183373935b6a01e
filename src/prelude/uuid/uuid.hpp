#pragma once
// A random version-4 UUID in its 36-character lower-case hyphenated form.
#include <string>

namespace tessaron::prelude {

std::string new_random_uuid();

}  // namespace tessaron::prelude
