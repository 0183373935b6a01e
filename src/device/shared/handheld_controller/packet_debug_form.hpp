#pragma once
// The debug form of a packet in the device tasks' log lines: the variant name, then its
// fields by name in declaration order ("Ping { is_left: true, data: PingDataFragment { id: 3,
// slave_to_master_dur: 5 } }"); a variant that carries one record shows it in parentheses
// ("Quorix(QuorixState { is_left: true, is_enabled: false })").
#include <string>

#include "device/shared/handheld_controller/packet.hpp"

namespace tessaron::device::shared::handheld_controller {

std::string debug_form(const HandheldControllerPacket& packet);

}  // namespace tessaron::device::shared::handheld_controller
