/*
 * Replaces the protobuf library's log handler with one that passes each complaint on to the
 * program's log, with the source file and line the library reports.
 */
#include "vr_msg/protobuf_log.hpp"

#include <google/protobuf/stubs/logging.h>

#include "app_log/log.hpp"

namespace tessaron::vr_msg {
namespace {

namespace pb = google::protobuf;

app_log::Level app_log_level(pb::LogLevel level) {
  switch (level) {
    case pb::LOGLEVEL_INFO: return app_log::Level::Info;
    case pb::LOGLEVEL_WARNING: return app_log::Level::Warn;
    // Errors and fatal errors both end up here as Error.
    default: return app_log::Level::Error;
  }
}

void write_to_app_log(pb::LogLevel level, const char* filename, int line, const std::string& message) {
  app_log::log(app_log_level(level), kProtobufLogTarget, "{} ({}:{})", message, filename, line);
}

}  // namespace

void route_protobuf_log_to_app_log() { pb::SetLogHandler(&write_to_app_log); }

}  // namespace tessaron::vr_msg
