#pragma once
// What the program asks of a dongle or its hand units. The variant index is the request's tag.
#include <array>
#include <cstdint>
#include <variant>
#include <vector>

namespace tessaron::device::shared::handheld_controller {

namespace request {
struct FingerHaptics { std::vector<std::uint8_t> left, right; bool operator==(const FingerHaptics&) const = default; };
struct BodyHaptics { bool is_left; std::vector<std::uint8_t> pulse; bool operator==(const BodyHaptics&) const = default; };
struct RequestPairing { bool operator==(const RequestPairing&) const = default; };
struct RequestDeviceVersion { bool operator==(const RequestDeviceVersion&) const = default; };
struct SetQuorixState { bool is_left; bool is_enabled; bool operator==(const SetQuorixState&) const = default; };
struct SetSleepManagerState { bool is_left; std::uint8_t sleep_dur; bool operator==(const SetSleepManagerState&) const = default; };
struct SetLedColor { bool is_left; std::uint8_t r, g, b; bool operator==(const SetLedColor&) const = default; };
struct RequestQuorixState { bool is_left; bool operator==(const RequestQuorixState&) const = default; };
struct RequestSleepManagerState { bool is_left; bool operator==(const RequestSleepManagerState&) const = default; };
struct SetChannel { std::uint8_t channel; bool operator==(const SetChannel&) const = default; };
struct Ping { std::uint8_t id; bool operator==(const Ping&) const = default; };
struct Opcode06Request { bool operator==(const Opcode06Request&) const = default; };
}  // namespace request

using HandheldControllerRequest =
    std::variant<request::FingerHaptics, request::BodyHaptics, request::RequestPairing, request::RequestDeviceVersion,
                 request::SetQuorixState, request::SetSleepManagerState, request::SetLedColor,
                 request::RequestQuorixState, request::RequestSleepManagerState, request::SetChannel, request::Ping,
                 request::Opcode06Request>;

struct LedColor {
  std::uint8_t r, g, b;
  bool operator==(const LedColor&) const = default;
};

// The LED colour sent for each configured device colour, indexed by the colour's value
// (Magenta, Red, Orange, Yellow, Green, Cyan, Blue, White).
inline constexpr std::array<LedColor, 8> LED_COLOR_TABLE = {{
    {255, 0, 255},
    {255, 0, 0},
    {221, 85, 0},
    {170, 255, 0},
    {0, 255, 0},
    {34, 170, 255},
    {0, 0, 255},
    {102, 170, 204},
}};

}  // namespace tessaron::device::shared::handheld_controller
