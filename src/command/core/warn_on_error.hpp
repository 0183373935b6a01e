#pragma once
// The non-fatal form of the error convention: the failing location and the
// error's message, joined by " | ", at warn level.
#include <source_location>

#include "app_log/log.hpp"
#include "prelude/result.hpp"

namespace tessaron::command {

inline void warn_on_error(const prelude::Result<void>& result,
                          std::source_location where = std::source_location::current()) {
  if (result) return;
  app_log::warn("tessaron::prelude::error", "{}:{}:{} | {}", where.file_name(), where.line(), where.column(),
                result.error().message);
}

}  // namespace tessaron::command
