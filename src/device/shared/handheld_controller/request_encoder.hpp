#pragma once
// Requests to the packets that become serial frame payloads. Pure code: no I/O.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "device/shared/handheld_controller/packet_ids.hpp"
#include "device/shared/handheld_controller/request.hpp"

namespace tessaron::device::shared::handheld_controller {

// Side and module number of a module query.
std::array<std::uint8_t, 2> build_module_query(bool is_left, ModuleId module);

std::vector<std::uint8_t> encode_request(const HandheldControllerRequest& request);

// One packet per request, in queue order.
std::vector<std::vector<std::uint8_t>> encode_requests(std::span<const HandheldControllerRequest> requests);

}  // namespace tessaron::device::shared::handheld_controller
