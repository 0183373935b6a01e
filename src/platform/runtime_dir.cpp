/*
 * Delegates to the shared run-folder helper, supplying the program's folder name.
 */
#include "platform/runtime_dir.hpp"

#include "prelude/util/run_folder.hpp"

namespace tessaron::platform {

prelude::Result<std::filesystem::path> runtime_dir() { return prelude::private_run_folder("tessaron"); }

}  // namespace tessaron::platform
