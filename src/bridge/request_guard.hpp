#pragma once
// The Host and Origin rules of the loopback bridge: only our own address, by number
// or as localhost, with our port; an Origin, when present, must be that address too.
#include <cstdint>
#include <string_view>

namespace tessaron::bridge {

bool is_allowed_request(std::string_view host, std::string_view origin, bool has_origin, std::uint16_t port);

}  // namespace tessaron::bridge
