#pragma once
// What client programs send to the product's receiving port: registration and haptics
// requests. Parsing is pure; anything malformed or unknown parses to nothing.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "ipc/osc/message.hpp"

namespace tessaron::device::external::product_osc {

enum class OscHapticsRequestKind : std::uint8_t { Body = 0, Finger = 1 };

struct OscHapticsRequest {
  OscHapticsRequestKind kind = OscHapticsRequestKind::Body;
  bool is_left = false;
  float frequency = 0.0f;  // Body only
  float amplitude = 0.0f;
  float duration = 0.0f;
  std::array<std::int32_t, 4> fingers{};  // Finger only: thumb, index, middle, ring; bits 0 to 3 are channels
  std::uint8_t mask = 0;                  // Finger only
  bool operator==(const OscHapticsRequest&) const = default;
};

struct HcConnect {
  std::uint32_t port = 0;
  bool operator==(const HcConnect&) const = default;
};

struct HcDisconnect {
  std::uint32_t port = 0;
  bool operator==(const HcDisconnect&) const = default;
};

struct HcHaptics {
  std::optional<std::string> device_id;  // none: the main handheld controller
  OscHapticsRequest request;
  bool operator==(const HcHaptics&) const = default;
};

using HcRequest = std::variant<HcConnect, HcDisconnect, HcHaptics>;

std::optional<HcRequest> parse_hc_request(const ipc::osc::OscMessage& message);

}  // namespace tessaron::device::external::product_osc
