#pragma once
// What the two OSC receivers do with a message: the product's receiver registers
// clients and applies haptics requests to the addressed glove; the VRChat receiver notes
// when VRChat's avatar toggles its OSC gesture. Neither takes DEVICE_MANAGER or the
// external state's write lock for a datagram that asks nothing of them.
#include "device/device_manager.hpp"
#include "device/external/codec/product_osc/clients.hpp"
#include "device/external/codec/product_osc/requests.hpp"
#include "device/external_state/external_state.hpp"
#include "ipc/osc/receiver.hpp"

namespace tessaron::device::external {

inline constexpr std::string_view kVrchatGestureToggleAddress = "/avatar/parameters/_awake_GestureToggle_OSC";

ipc::osc::OscMessageHandler product_osc_handler(SharedDeviceList devices,
                                                product_osc::HcClients& clients = product_osc::hc_clients());

ipc::osc::OscMessageHandler vrchat_osc_handler(SharedExternalState external = external_state());

}  // namespace tessaron::device::external
