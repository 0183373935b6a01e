/*
 * Turns one received OSC message into a typed request, or into nothing, without keeping any state.
 * The address is split into words that choose between registration and haptics, and the arguments
 * are then read by position with strict type checks. Registrations and haptics lay out their
 * arguments differently: only haptics requests have the version checked and removed before the
 * payload is parsed. Strings in the result are copies, so it may outlive the message.
 */
#include "device/external/codec/product_osc/requests.hpp"
#include "device/external/codec/product_osc/protocol_version.hpp"

#include <span>
#include <string_view>
#include <vector>

namespace tessaron::device::external::product_osc {
namespace {

using ipc::osc::OscArgument;

// The address split at '/', the empty text before the leading slash being word 0.
std::vector<std::string_view> address_words(std::string_view address) {
  // "/TN/HC/Connect" gives "", "TN", "HC", "Connect"; a doubled or trailing slash gives an empty
  // word. The words are views into `address` and must not outlive it.
  std::vector<std::string_view> words;
  for (std::size_t start = 0;;) {
    const auto slash = address.find('/', start);
    // Without a further slash, npos - start is still longer than what is left, so substr stops at
    // the end of the text.
    words.push_back(address.substr(start, slash - start));
    if (slash == std::string_view::npos) return words;
    start = slash + 1;
  }
}

// A missing argument and one of another type both give null. Nothing is converted: an Int where a
// Float is expected is a mismatch.
template <class T>
const T* argument_as(std::span<const OscArgument> arguments, std::size_t index) {
  return index < arguments.size() ? std::get_if<T>(&arguments[index]) : nullptr;
}

// Needs six Ints: the side, four fingers and the mask. Further arguments are ignored, and the mask
// keeps its low 8 bits, so 0x1FF becomes 0xFF.
std::optional<OscHapticsRequest> parse_finger(std::span<const OscArgument> payload) {
  std::array<std::int32_t, 6> values{};
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto* value = argument_as<std::int32_t>(payload, i);
    if (!value) return std::nullopt;
    values[i] = *value;
  }
  return OscHapticsRequest{.kind = OscHapticsRequestKind::Finger,
                           .is_left = values[0] != 0,
                           .fingers = {values[1], values[2], values[3], values[4]},
                           .mask = static_cast<std::uint8_t>(values[5] & 0xFF)};
}

std::optional<OscHapticsRequest> parse_body(std::span<const OscArgument> payload) {
  const auto* is_left = argument_as<std::int32_t>(payload, 0);
  const auto* frequency = argument_as<float>(payload, 1);
  const auto* amplitude = argument_as<float>(payload, 2);
  const auto* duration = argument_as<float>(payload, 3);
  if (!is_left || !frequency || !amplitude || !duration) return std::nullopt;
  return OscHapticsRequest{.kind = OscHapticsRequestKind::Body,
                           .is_left = *is_left != 0,
                           .frequency = *frequency,
                           .amplitude = *amplitude,
                           .duration = *duration};
}

// A negative Int wraps: -1 becomes 4294967295, above 65535, which registration refuses as a port.
std::optional<std::uint32_t> registration_port(std::span<const OscArgument> arguments) {
  const auto* port = argument_as<std::int32_t>(arguments, 0);
  if (!port) return std::nullopt;
  return static_cast<std::uint32_t>(*port);
}

}  // namespace

std::optional<HcRequest> parse_hc_request(const ipc::osc::OscMessage& message) {
  if (!message.address.starts_with("/TN/")) return std::nullopt;
  const auto words = address_words(message.address);
  // The size is tested first, so words[2] and the later v[0] exist.
  if (words.size() < 4 || words[2] != "HC") return std::nullopt;
  const std::span<const std::string_view> v(words.begin() + 3, words.end());
  const std::span<const OscArgument> arguments(message.arguments);

  if (v[0] == "Connect" || v[0] == "Disconnect") {
    // The port is argument 0 here, with no version before it.
    const auto port = registration_port(arguments);
    if (!port) return std::nullopt;
    if (v[0] == "Connect") return HcConnect{*port};
    return HcDisconnect{*port};
  }
  // "/TN/HC/abc/Haptics/Finger" leaves v as "abc", "Haptics", "Finger"; words after the third are
  // ignored.
  if (v.size() < 3 || v[1] != "Haptics") return std::nullopt;  // "VR" and every other word are ignored
  const auto* version = argument_as<std::int32_t>(arguments, 0);
  if (!version || *version != kProtocolVersion || arguments.size() < 2) return std::nullopt;
  const auto payload = arguments.subspan(1);
  std::optional<OscHapticsRequest> request;
  if (v[2] == "Finger") request = parse_finger(payload);
  else if (v[2] == "Body") request = parse_body(payload);
  if (!request) return std::nullopt;
  std::optional<std::string> device_id;
  // An empty word, as in "/TN/HC//Haptics/Body", leaves the id unset.
  if (!v[0].empty()) device_id.emplace(v[0]);
  return HcHaptics{std::move(device_id), *request};
}

}  // namespace tessaron::device::external::product_osc
