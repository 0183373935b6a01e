#pragma once
// One list of OSC messages for one destination kind, as the output loop's builders
// return it; the loop resolves the kind to an address when it sends.
#include <cstdint>
#include <vector>

#include "ipc/osc/message.hpp"

namespace tessaron::ipc::osc {

enum class OscTarget : std::uint8_t { VRChat = 0, MotionBuilder = 1, Vmc = 2 };

struct OutgoingOscPacket {
  std::vector<OscMessage> messages;
  OscTarget target = OscTarget::VRChat;
  bool operator==(const OutgoingOscPacket&) const = default;
};

}  // namespace tessaron::ipc::osc
