#include "device/shared/handheld_controller/request_encoder.hpp"

namespace tessaron::device::shared::handheld_controller {
namespace {

using Packet = std::vector<std::uint8_t>;

struct Encoder {
  Packet operator()(const request::FingerHaptics& r) const {
    Packet p{0x01};
    p.insert(p.end(), r.left.begin(), r.left.end());
    p.insert(p.end(), r.right.begin(), r.right.end());
    return p;
  }
  Packet operator()(const request::BodyHaptics& r) const {
    Packet p{static_cast<std::uint8_t>(r.is_left ? 0x0F : 0x10)};
    p.insert(p.end(), r.pulse.begin(), r.pulse.end());
    return p;
  }
  Packet operator()(const request::RequestPairing&) const { return {0x02, 0x52}; }
  Packet operator()(const request::RequestDeviceVersion&) const { return {0x07, 0x00}; }
  Packet operator()(const request::SetQuorixState& r) const {
    return {kModuleWrite, side_byte(r.is_left), kModuleQuorix, 0x01, static_cast<std::uint8_t>(r.is_enabled)};
  }
  Packet operator()(const request::SetSleepManagerState& r) const {
    return {kModuleWrite, side_byte(r.is_left), kModuleSleep, 0x02, r.sleep_dur, 0x00};
  }
  Packet operator()(const request::SetLedColor& r) const {
    return {kModuleWrite, side_byte(r.is_left), kModuleLed, 0x03, r.r, r.g, r.b};
  }
  Packet operator()(const request::RequestQuorixState& r) const { return module_query(r.is_left, kModuleQuorix); }
  Packet operator()(const request::RequestSleepManagerState& r) const {
    return module_query(r.is_left, kModuleSleep);
  }
  Packet operator()(const request::SetChannel& r) const { return {0x0D, r.channel}; }
  Packet operator()(const request::Ping& r) const { return {0x08, r.id, 0x00, 0x00}; }
  Packet operator()(const request::Opcode06Request&) const { return {0x06}; }

  static Packet module_query(bool is_left, std::uint8_t module) {
    const auto query = build_module_query(is_left, module);
    return {kModuleQuery, query[0], query[1]};
  }
};

}  // namespace

std::array<std::uint8_t, 2> build_module_query(bool is_left, std::uint8_t module) {
  return {side_byte(is_left), module};
}

std::vector<std::uint8_t> encode_request(const HandheldControllerRequest& request) {
  return std::visit(Encoder{}, request);
}

std::vector<std::vector<std::uint8_t>> encode_requests(std::span<const HandheldControllerRequest> requests) {
  std::vector<Packet> packets;
  packets.reserve(requests.size());
  for (const auto& request : requests) packets.push_back(encode_request(request));
  return packets;
}

}  // namespace tessaron::device::shared::handheld_controller
