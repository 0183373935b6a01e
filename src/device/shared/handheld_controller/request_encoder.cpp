/*
 * Turns each request into the bytes to send, starting with its RequestId byte. encode_request
 * dispatches on the variant to the matching Encoder overload, and requests aimed at a hand's
 * module share module_write and module_query. Nothing here can report a failure or check a value's
 * range; fields are copied as given.
 */
#include "device/shared/handheld_controller/request_encoder.hpp"

#include <initializer_list>

namespace tessaron::device::shared::handheld_controller {
namespace {

using Packet = std::vector<std::uint8_t>;

// std::visit needs an overload for every alternative, so a request type added to the variant
// without one does not compile.
struct Encoder {
  // The left bytes are followed directly by the right ones, with no length or separator, so the
  // packet itself does not show where one hand ends.
  Packet operator()(const request::FingerHaptics& r) const {
    Packet p{id_byte(RequestId::FingerHaptics)};
    p.insert(p.end(), r.left.begin(), r.left.end());
    p.insert(p.end(), r.right.begin(), r.right.end());
    return p;
  }
  Packet operator()(const request::BodyHaptics& r) const {
    Packet p{hand_id_byte(r.is_left, RequestId::BodyHapticsLeft, RequestId::BodyHapticsRight)};
    p.insert(p.end(), r.pulse.begin(), r.pulse.end());
    return p;
  }
  Packet operator()(const request::RequestPairing&) const { return {id_byte(RequestId::RequestPairing), 0x52}; }
  Packet operator()(const request::RequestDeviceVersion&) const { return {id_byte(RequestId::RequestDeviceVersion), 0x00}; }
  Packet operator()(const request::SetQuorixState& r) const {
    return module_write(r.is_left, ModuleId::Quorix, {static_cast<std::uint8_t>(r.is_enabled)});
  }
  Packet operator()(const request::SetSleepManagerState& r) const {
    // Two data bytes make the length 2: the left hand with sleep_dur 5 gives 0x16, 1, 0x0B, 2, 5,
    // 0.
    return module_write(r.is_left, ModuleId::Sleep, {r.sleep_dur, 0x00});
  }
  Packet operator()(const request::SetLedColor& r) const {
    return module_write(r.is_left, ModuleId::Led, {r.r, r.g, r.b});
  }
  Packet operator()(const request::RequestQuorixState& r) const { return module_query(r.is_left, ModuleId::Quorix); }
  Packet operator()(const request::RequestSleepManagerState& r) const {
    return module_query(r.is_left, ModuleId::Sleep);
  }
  Packet operator()(const request::SetChannel& r) const { return {id_byte(RequestId::SetChannel), r.channel}; }
  Packet operator()(const request::Ping& r) const { return {id_byte(RequestId::Ping), r.id, 0x00, 0x00}; }
  Packet operator()(const request::Opcode06Request&) const { return {id_byte(RequestId::Opcode06)}; }

  // Side, module, the data's length, then the data.
  static Packet module_write(bool is_left, ModuleId module, std::initializer_list<std::uint8_t> data) {
    // The length counts only the data, not the four bytes before it, and must fit in one byte. A
    // colour for the right hand starts 0x16, 2, 0x04, 3.
    Packet p{id_byte(RequestId::ModuleWrite), side_byte(is_left), id_byte(module),
             static_cast<std::uint8_t>(data.size())};
    p.insert(p.end(), data.begin(), data.end());
    return p;
  }
  static Packet module_query(bool is_left, ModuleId module) {
    const auto query = build_module_query(is_left, module);
    return {id_byte(RequestId::ModuleQuery), query[0], query[1]};
  }
};

}  // namespace

// Returns side and module without a request id, which module_query puts in front: for the left
// hand's Quorix this gives {1, 1}, sent as 0x18, 1, 1.
std::array<std::uint8_t, 2> build_module_query(bool is_left, ModuleId module) {
  return {side_byte(is_left), id_byte(module)};
}

std::vector<std::uint8_t> encode_request(const HandheldControllerRequest& request) {
  return std::visit(Encoder{}, request);
}

// Yields one packet per request in the same order, so result i belongs to request i.
std::vector<std::vector<std::uint8_t>> encode_requests(std::span<const HandheldControllerRequest> requests) {
  std::vector<Packet> packets;
  packets.reserve(requests.size());
  for (const auto& request : requests) packets.push_back(encode_request(request));
  return packets;
}

}  // namespace tessaron::device::shared::handheld_controller
