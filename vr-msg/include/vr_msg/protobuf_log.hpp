#pragma once
// The protobuf library writes its own complaints (an invalid UTF-8 string, say) to the
// process's error stream; this sends them into the program's log instead, under the
// target "tessaron::vr_msg", at the library's level.
namespace tessaron::vr_msg {

inline constexpr const char* kProtobufLogTarget = "tessaron::vr_msg";

// Installs the handler for the whole process; calling it again changes nothing.
void route_protobuf_log_to_app_log();

}  // namespace tessaron::vr_msg
