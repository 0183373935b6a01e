#include "device/external/driver/output/osc_receivers.hpp"

namespace tessaron::device::external {
namespace {

void apply_haptics_request(const protocol::hc::HcHaptics& haptics, DeviceList& list) {
  const auto& target = haptics.device_id ? haptics.device_id : list.main_handheld_controller_id;
  if (!target) return;
  for (const auto& device : list.devices) {
    if (device_id(device) == *target) apply_osc_haptics(device, haptics.request);
  }
}

}  // namespace

ipc::osc::OscMessageHandler product_osc_handler(SharedDeviceList devices, protocol::hc::HcClients& clients) {
  return [devices = std::move(devices), &clients](const ipc::osc::OscMessage& message,
                                                  const ipc::osc::Udp::endpoint& sender) {
    const auto request = protocol::hc::parse_hc_request(message);
    if (!request) return;
    const std::string ip = sender.address().to_string();
    if (const auto* connect = std::get_if<protocol::hc::HcConnect>(&*request)) {
      protocol::hc::connect_hc_client(clients, ip, connect->port);
    } else if (const auto* disconnect = std::get_if<protocol::hc::HcDisconnect>(&*request)) {
      protocol::hc::disconnect_hc_client(clients, ip, disconnect->port);
    } else {
      apply_haptics_request(std::get<protocol::hc::HcHaptics>(*request), *devices->lock());
    }
  };
}

ipc::osc::OscMessageHandler vrchat_osc_handler(SharedExternalState external) {
  return [external = std::move(external)](const ipc::osc::OscMessage& message, const ipc::osc::Udp::endpoint&) {
    if (message.address != kVrchatGestureToggleAddress) return;
    record_osc_arrival(*external->write(), std::chrono::steady_clock::now());
  };
}

}  // namespace tessaron::device::external
