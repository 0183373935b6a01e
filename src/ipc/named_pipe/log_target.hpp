/*
 * Holds the one log target that the pipe sources share.
 */
#pragma once

namespace tessaron::ipc::named_pipe {

inline constexpr const char* kLogTarget = "tessaron::ipc::named_pipe";

}  // namespace tessaron::ipc::named_pipe
