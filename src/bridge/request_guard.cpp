#include "bridge/request_guard.hpp"

#include <fmt/format.h>

namespace tessaron::bridge {

bool is_allowed_request(std::string_view host, std::string_view origin, bool has_origin, std::uint16_t port) {
  const std::string numeric = fmt::format("127.0.0.1:{}", port);
  const std::string named = fmt::format("localhost:{}", port);
  if (host != numeric && host != named) return false;
  if (!has_origin) return true;
  return origin == "http://" + numeric || origin == "http://" + named;
}

}  // namespace tessaron::bridge
