#pragma once
// The logger's filter: fixed directives, no outside setting changes them.
#include <span>
#include <string_view>

#include "app_log/log.hpp"

namespace tessaron::app_log {

// Target of the records of our mDNS responder (the wrapper around Avahi).
inline constexpr std::string_view kMdnsResponderTarget = "tessaron::ipc::mdns";

struct Directive {
  std::string_view target;  // a prefix of record targets; empty for the default directive
  Level level;              // most verbose level that passes
};

// The program's filter: info for every target, and info for the mDNS responder.
inline constexpr Directive kDirectives[] = {
    {"", Level::Info},
    {kMdnsResponderTarget, Level::Info},
};

// Level of the directive whose target is the longest prefix of the record's target;
// Off when no directive matches (a table without default directive).
constexpr Level directive_level(std::span<const Directive> directives, std::string_view target) {
  const Directive* best = nullptr;
  for (const Directive& d : directives) {
    if (target.starts_with(d.target) && (best == nullptr || d.target.size() > best->target.size())) {
      best = &d;
    }
  }
  return best ? best->level : Level::Off;
}

// The most verbose level any directive lets through: the one comparison made before formatting.
constexpr Level most_verbose_level(std::span<const Directive> directives) {
  Level most = Level::Off;
  for (const Directive& d : directives) {
    if (d.level > most) most = d.level;
  }
  return most;
}

}  // namespace tessaron::app_log
