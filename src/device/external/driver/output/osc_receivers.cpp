/*
 * Builds the handlers that turn incoming OSC messages into changes of shared state. The product
 * handler parses first, then either updates the client registry under the sender's IP or locks the
 * device list for haptics. The VRChat handler only records when its one address arrived.
 */
#include "device/external/driver/output/osc_receivers.hpp"

namespace tessaron::device::external {
namespace {

void apply_haptics_request(const product_osc::HcHaptics& haptics, DeviceList& list) {
  // A device id in the request wins over the main handheld controller; with neither, the request
  // is dropped.
  const auto& target = haptics.device_id ? haptics.device_id : list.main_handheld_controller_id;
  if (!target) return;
  for (const auto& device : list.devices) {
    if (device_id(device) == *target) apply_osc_haptics(device, haptics.request);
  }
}

}  // namespace

// `clients` is captured by reference and must outlive the handler.
ipc::osc::OscMessageHandler product_osc_handler(SharedDeviceList devices, product_osc::HcClients& clients) {
  return [devices = std::move(devices), &clients](const ipc::osc::OscMessage& message,
                                                  const ipc::osc::Udp::endpoint& sender) {
    const auto request = product_osc::parse_hc_request(message);
    if (!request) return;
    const std::string ip = sender.address().to_string();
    if (const auto* connect = std::get_if<product_osc::HcConnect>(&*request)) {
      product_osc::connect_hc_client(clients, ip, connect->port);
    } else if (const auto* disconnect = std::get_if<product_osc::HcDisconnect>(&*request)) {
      product_osc::disconnect_hc_client(clients, ip, disconnect->port);
    } else {
      // The lock's guard is a temporary that lives until the call returns, so the list stays
      // locked throughout.
      apply_haptics_request(std::get<product_osc::HcHaptics>(*request), *devices->lock());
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
