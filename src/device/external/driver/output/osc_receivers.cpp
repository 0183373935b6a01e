#include "device/external/driver/output/osc_receivers.hpp"

#include "device/fennick2/context/body_haptics.hpp"
#include "device/shared/components/haptics/haptics_state.hpp"

namespace tessaron::device::external {
namespace {

namespace haptics = shared::components::haptics;
using protocol::hc::OscHapticsRequestKind;

haptics::FingerMatrix<bool> finger_matrix(const std::array<std::int32_t, 4>& fingers) {
  haptics::FingerMatrix<bool> matrix{};
  for (std::size_t finger = 0; finger < haptics::kFingers; ++finger) {
    for (std::size_t channel = 0; channel < haptics::kChannels; ++channel) {
      matrix[finger][channel] = ((fingers[finger] >> channel) & 1) != 0;
    }
  }
  return matrix;
}

void apply_haptics_request(const protocol::hc::HcHaptics& haptics, DeviceList& list) {
  const auto& target = haptics.device_id ? haptics.device_id : list.main_handheld_controller_id;
  if (!target) return;
  for (const auto& device : list.devices) {
    if (device_id(device) == *target) apply_received_haptics(device, haptics.request);
  }
}

}  // namespace

void apply_received_haptics(const Device& device, const protocol::hc::OscHapticsRequest& request) {
  const auto* glove = std::get_if<Fennick2Device>(&device);
  if (!glove) return;
  if (request.kind == OscHapticsRequestKind::Body) {
    fennick2::fennick2_queue_body_haptics(*glove->parts.context, request.is_left, request.frequency, request.amplitude,
                                          request.duration);
    return;
  }
  auto ctx = glove->parts.context->lock();
  auto& state = ctx->runtime(request.is_left).haptics;
  haptics::apply_finger_haptics_matrix(state, finger_matrix(request.fingers));
  state.finger_mask = request.mask;
}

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
